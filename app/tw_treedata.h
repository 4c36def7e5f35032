#pragma once

#include <wx/string.h>
#include <wx/treebase.h>

// Item data of the computers tree. Both fields empty: "All computers";
// only `group`: a group node; `computer` set: a computer node.
class TwTreeData : public wxTreeItemData {
  public:
    TwTreeData(const wxString& computer, const wxString& group)
        : computer(computer), group(group) {}

    wxString computer;
    wxString group;  // a computer node's own group, possibly empty
};
