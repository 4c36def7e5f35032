// The choice among the clients a scan found: one ticked line per client.
// It only chooses; the caller adds the chosen ones.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "app/tw_scan.h"

class wxCheckListBox;

// The line of one result: address, port, host name (or whether it
// authorised) and version.
wxString TwScanLine(const TwScanResult& result);

// The text above the lines: how many answered and how many authorised.
wxString TwScanHeader(const std::vector<TwScanResult>& results);

class TwScanResultsDlg : public wxDialog {
  public:
    TwScanResultsDlg(wxWindow* parent, const std::vector<TwScanResult>& results);
    ~TwScanResultsDlg() override;

    // Ticks every line, or clears every line.
    void SetAll(bool tick);
    // The results whose lines are ticked, in list order.
    std::vector<TwScanResult> Selected() const;

    wxCheckListBox* result_list = nullptr;  // line i stands for results[i]
    std::vector<TwScanResult> results;

  private:
    void Invert();
    void TickAuthorised();
};
