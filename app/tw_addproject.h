// The add-project dialog: tick the computers, pick a project from the known
// projects (a tree grouped by area, with a find box and a details pane) or
// type its URL, and give an e-mail address and password or an account key.
// Result turns it into one attach request per ticked computer.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/treebase.h>

#include "app/tw_knownprojects.h"

class wxCheckListBox;
class wxTextCtrl;
class wxTreeCtrl;

// One order to attach one computer to one project.
struct TwAttachRequest {
    wxString computer;
    wxString url;          // trimmed, ending in "/"
    wxString name;         // the listed project's name, or the URL
    wxString email;        // trimmed
    wxString password;     // as typed
    wxString account_key;  // trimmed
};

// What the dialog's form holds when it is confirmed.
struct TwAttachForm {
    std::vector<wxString> ticked;  // computer names, in list order
    wxString url;
    wxString email;
    wxString password;
    wxString account_key;
};

// The requests of a form, none without a URL. The project's listed name is
// used only when the URL is that of choices[picked] (ignoring case and a
// missing final "/"); `picked` may be -1.
std::vector<TwAttachRequest> TwAttachRequests(const TwAttachForm& form,
                                              const std::vector<TwProjectChoice>& choices,
                                              int picked);

// One group of the project tree: its key (the general area, or "Other") and
// the indexes of its projects, by name ignoring case.
struct TwProjectGroup {
    wxString key;
    std::vector<int> indexes;
};

// The groups, by key in character order, of the choices whose name, areas,
// description or URL contain `filter` ignoring case (all when it is empty).
std::vector<TwProjectGroup> TwGroupProjects(const std::vector<TwProjectChoice>& choices,
                                            const wxString& filter);

// The details pane's text for a project.
wxString TwProjectDetails(const TwProjectChoice& choice);

// A project item of the tree: where its project stands in the dialog's choices.
class ProjItem : public wxTreeItemData {
  public:
    explicit ProjItem(int index) : index(index) {}
    int index;
};

class TwAddProjectDlg : public wxDialog {
  public:
    TwAddProjectDlg(wxWindow* parent, const std::vector<wxString>& computers,
                    const std::vector<TwProjectChoice>& choices);
    ~TwAddProjectDlg() override;

    // Refills the tree with the projects matching `filter`; groups are
    // expanded only while filtering.
    void BuildTree(const wxString& filter);
    // Shows the project of the selected tree item and takes its URL.
    void OnTreeSelect();
    std::vector<TwAttachRequest> Result() const;

    wxCheckListBox* computers_list = nullptr;
    wxTextCtrl* find_text = nullptr;
    wxTreeCtrl* tree = nullptr;
    wxTextCtrl* details_text = nullptr;
    wxTextCtrl* url_text = nullptr;
    wxTextCtrl* email_text = nullptr;
    wxTextCtrl* password_text = nullptr;
    wxTextCtrl* key_text = nullptr;
    const std::vector<TwProjectChoice> choices;
    int selected = -1;  // index of the project last picked in the tree
};
