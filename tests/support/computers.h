// A configured computer made of only what a test cares about: its name, its
// host and whether it is enabled.
#pragma once

#include <wx/string.h>

#include "core/tw_computer.h"

inline TwComputer TwTestComputer(const wxString& name, const wxString& host, bool enabled = true) {
    TwComputer computer;
    computer.name = name;
    computer.host = host;
    computer.enabled = enabled;
    return computer;
}
