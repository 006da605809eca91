// The main window: the list of beep types and the button that plays the selected one.
#pragma once

#include "Widgets.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    TButton* Button1;
    TListView* ListView1;

    void Button1Click(TObject* sender);
    void ListView1Change(TObject* sender, TListItem* item, TItemChange change);
};

extern TForm1* Form1;
