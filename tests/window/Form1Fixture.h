// Starts the application object and its main window for each test, as the program does, and
// takes them down again afterwards. Tests drive the window only through UserInput.
#pragma once

#include "ProgramIdentity.h"
#include "RecordedBeeps.h"
#include "Unit1.h"
#include "UserInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

class Form1Test : public testing::Test {
protected:
    void SetUp() override {
        Sound::ClearRecordedBeeps();
        Application->Initialize({.Name = PROGRAM_NAME, .DesktopId = PROGRAM_ID});
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        Form1->Show();
        Application->ProcessMessages();
    }

    void TearDown() override { Application->Finalize(); }

    static TListView& List() { return *Form1->ListView1; }
    static TButton& Button() { return *Form1->Button1; }

    // The rows that show as selected, by index.
    static std::vector<std::size_t> SelectedRows() {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < List().ItemCount(); ++i) {
            if (List().Item(i).Selected()) {
                rows.push_back(i);
            }
        }
        return rows;
    }
};
