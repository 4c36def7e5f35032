#include <wx/menu.h>

#include "app/tw_mainframe.h"

void MainFrame::OnTaskOp(const std::vector<TwTaskRow>&, const wxString&) {}

void MainFrame::OnProjectOp(const std::vector<TwProjectRow>&, const wxString&) {}

void MainFrame::OnTransferOp(const std::vector<TwTransferRow>&, const wxString&) {}

void MainFrame::OnReportAll() {}

void MainFrame::OnBenchmarks() {}

void MainFrame::OnReadConfig() {}

void MainFrame::OnModeChange(int) {}

wxMenu* MainFrame::ModeMenu(int) {
    return new wxMenu;
}

wxString MainFrame::TargetComputer() {
    return {};
}
