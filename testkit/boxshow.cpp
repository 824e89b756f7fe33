// Shows one message box: boxshow.exe CAPTION TEXT. The exit code is what
// MessageBoxA returned, so a test can tell which button was pressed.
#include <windows.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) return 100;
    return MessageBoxA(nullptr, argv[2], argv[1], MB_OK);
}
