// The "Graphs" page: a choice of the four graphs above the panel that
// draws the chosen one.
#pragma once

#include <wx/panel.h>

class wxChoice;
class TwGraphPanel;

class GraphsView : public wxPanel {
  public:
    explicit GraphsView(wxWindow* parent);
    ~GraphsView() override;

    // Shows graph `mode` (a TwGraphMode) at once, and in the choice too:
    // setting the choice's selection raises no choice event.
    void ShowGraph(int mode);

    wxChoice* choice = nullptr;
    TwGraphPanel* panel = nullptr;
};
