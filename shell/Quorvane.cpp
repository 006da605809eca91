// The program's entry. It reads no arguments: the command line is ignored.
#include "ProgramIdentity.h"
#include "Unit1.h"
#include "platform/sound/MessageBeep.h"

int main() {
    // Who the program is, for the layers that tell the desktop: the sound server and the
    // window system show its name and find its icon by the id.
    Sound::IdentifyProgram(PROGRAM_NAME, PROGRAM_ID);
    Application->Initialize({.Name = PROGRAM_NAME, .DesktopId = PROGRAM_ID});
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
