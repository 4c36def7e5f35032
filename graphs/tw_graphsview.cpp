/*
 * Fills the choice from kTwGraphNames in mode order, so a selection index is a TwGraphMode. The
 * choice event and ShowGraph both set the panel's mode and then Refresh it.
 */
#include "graphs/tw_graphsview.h"

#include <wx/choice.h>
#include <wx/sizer.h>

#include "graphs/tw_graphpanel.h"

GraphsView::GraphsView(wxWindow* parent) : wxPanel(parent) {
    choice = new wxChoice(this, wxID_ANY);
    for (const TwGraphNames& names : kTwGraphNames) {
        choice->Append(names.choice);
    }
    // Matches the panel's default mode, so the choice and the panel start out in agreement.
    choice->SetSelection(TwGraphStatistics);
    panel = new TwGraphPanel(this);
    // Repaints with the data the panel holds, without waiting for a rebuild.
    choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        panel->mode = choice->GetSelection();
        panel->Refresh();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(choice, 0, wxALL, 6);
    sizer->Add(panel, 1, wxEXPAND);
    SetSizer(sizer);
}

GraphsView::~GraphsView() = default;

void GraphsView::ShowGraph(int mode) {
    panel->mode = mode;
    panel->Refresh();
    choice->SetSelection(mode);
}
