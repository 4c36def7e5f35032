// tarnwick: the desktop program.
#include <wx/app.h>

#include "app/tw_app.h"

wxIMPLEMENT_APP_NO_MAIN(TwApp);

int main(int argc, char** argv) {
    return wxEntry(argc, argv);
}
