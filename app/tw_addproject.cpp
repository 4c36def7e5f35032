/*
 * Builds the add-project dialog and turns what it holds into attach requests. The constructor lays
 * out the computer check list with every entry ticked, a find box, a tree of known projects
 * grouped by general area beside a details pane, and the login fields. Each change to the find box
 * rebuilds the tree through TwGroupProjects. Selecting a project item stores its index in
 * `selected`, copies its URL into the URL field and fills the details pane. Result gathers the
 * ticked computers and field values into a TwAttachForm, and TwAttachRequests makes one request
 * per ticked computer, using `selected` only to choose the project's name.
 */
#include "app/tw_addproject.h"

#include <algorithm>
#include <map>

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

constexpr int kBorder = 12;
constexpr int kGap = 8;

const char kNote[] =
    "Pick a project above, or type a URL directly.\n"
    "Give either your project email and password, or an account key.\n"
    "An account key attaches without contacting the project for a lookup.";

const char kEmptyList[] =
    "The list of known projects is empty.\n\n"
    "It comes from a BOINC client - the local one if there is one, otherwise the first "
    "computer on your list that answers. A client that has never fetched it will not have "
    "one.\n\n"
    "You can still attach by typing the project's URL below.";

// Trims both ends. It is applied to the URL, e-mail and account key, but never to the password.
wxString Trimmed(wxString text) {
    return text.Trim(true).Trim(false);
}

// Appending the slash only when it is missing makes "x.org" and "x.org/" compare equal later.
wxString WithSlash(wxString url) {
    if (!url.EndsWith("/"))
        url << "/";
    return url;
}

// The needle must already be lower case. Joining the fields with spaces keeps a needle without a
// space from matching across two fields.
bool Matches(const TwProjectChoice& choice, const wxString& needle) {
    const wxString haystack = choice.name + " " + choice.general_area + " " + choice.specific_area +
                              " " + choice.description + " " + choice.url;
    return haystack.Lower().Contains(needle);
}

}  // namespace

std::vector<TwAttachRequest> TwAttachRequests(const TwAttachForm& form,
                                              const std::vector<TwProjectChoice>& choices,
                                              int picked) {
    // An empty or all-blank URL yields no requests at all, whatever computers are ticked.
    const wxString trimmed = Trimmed(form.url);
    if (trimmed.empty())
        return {};
    const wxString url = WithSlash(trimmed);
    // Without a matching pick, the name falls back to the normalised URL.
    wxString name = url;
    if (picked >= 0 && size_t(picked) < choices.size() &&
        WithSlash(choices[picked].url).CmpNoCase(url) == 0)
        name = choices[picked].name;
    std::vector<TwAttachRequest> requests;
    // One request is made per ticked computer, in list order; with none ticked the result is
    // empty.
    for (const wxString& computer : form.ticked) {
        requests.push_back(
            {computer, url, name, Trimmed(form.email), form.password, Trimmed(form.account_key)});
    }
    return requests;
}

std::vector<TwProjectGroup> TwGroupProjects(const std::vector<TwProjectChoice>& choices,
                                            const wxString& filter) {
    // The filter is lowered once here so that Matches compares lower case with lower case.
    const wxString needle = filter.Lower();
    std::map<wxString, std::vector<int>> groups;  // wxString orders by character code
    for (size_t i = 0; i < choices.size(); ++i) {
        const TwProjectChoice& choice = choices[i];
        if (!needle.empty() && !Matches(choice, needle))
            continue;
        // Projects with no general area go under "Other", which sorts among the area keys by
        // character code rather than coming last.
        groups[choice.general_area.empty() ? wxString("Other") : choice.general_area].push_back(
            int(i));
    }
    std::vector<TwProjectGroup> result;
    for (auto& [key, indexes] : groups) {
        // Indexes were pushed in `choices` order, so stable_sort keeps that order among names that
        // are equal ignoring case.
        std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            return choices[a].name.CmpNoCase(choices[b].name) < 0;
        });
        // Groups come out in key order. A key exists in the map only once an index was pushed to
        // it, so no group is empty.
        result.push_back({key, std::move(indexes)});
    }
    return result;
}

wxString TwProjectDetails(const TwProjectChoice& choice) {
    // The name heads the text. Each following line appears only when its field is non-empty, and
    // the description comes after a blank line.
    wxString text = choice.name + "\n\n";
    if (!choice.home.empty())
        text << "Run by: " << choice.home << "\n";
    if (!choice.specific_area.empty())
        text << "Area: " << choice.specific_area << "\n";
    if (!choice.platforms.empty())
        text << "Runs on: " << choice.platforms << "\n";
    if (!choice.description.empty())
        text << "\n" << choice.description;
    return text;
}

TwAddProjectDlg::TwAddProjectDlg(wxWindow* parent, const std::vector<wxString>& computers,
                                 const std::vector<TwProjectChoice>& choices)
    : wxDialog(parent, wxID_ANY, "Add project", wxDefaultPosition, wxSize(760, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      choices(choices) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Attach these computers:"), 0,
               wxTOP | wxLEFT | wxRIGHT, kBorder);
    // The caller's list order is kept here and reappears in TwAttachForm.ticked.
    computers_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 110),
                                        computers.size(), computers.data());
    for (unsigned i = 0; i < computers_list->GetCount(); ++i)
        computers_list->Check(i);
    sizer->Add(computers_list, 0, wxEXPAND | wxALL, kBorder);

    auto* find_row = new wxBoxSizer(wxHORIZONTAL);
    find_row->Add(new wxStaticText(this, wxID_ANY, "Find:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  6);
    find_text = new wxTextCtrl(this, wxID_ANY);
    find_row->Add(find_text, 1);
    sizer->Add(find_row, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);

    auto* browse_row = new wxBoxSizer(wxHORIZONTAL);
    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(320, 220),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    browse_row->Add(tree, 1, wxEXPAND | wxRIGHT, kGap);
    details_text =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(320, 220),
                       wxTE_MULTILINE | wxTE_READONLY | wxBORDER_THEME);
    browse_row->Add(details_text, 1, wxEXPAND);
    sizer->Add(browse_row, 1, wxEXPAND | wxALL, kBorder);

    auto* form = new wxFlexGridSizer(2, kGap, kGap);
    form->AddGrowableCol(1);
    auto field = [&](const char* label, wxSize size, long style) {
        form->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style);
        form->Add(text, 1, wxEXPAND);
        return text;
    };
    url_text = field("URL", wxSize(340, -1), 0);
    email_text = field("Email", wxDefaultSize, 0);
    password_text = field("Password", wxDefaultSize, wxTE_PASSWORD);
    key_text = field("Account key", wxDefaultSize, 0);
    sizer->Add(form, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);

    sizer->Add(new wxStaticText(this, wxID_ANY, kNote), 0, wxALL, kBorder);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    // Not stretched, yet where every other dialog has them.
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, kBorder);
    SetSizer(sizer);
    Layout();

    // Each text change rebuilds the whole tree with the current text as the filter.
    find_text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { BuildTree(event.GetString()); });
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnTreeSelect(); });
    // The first build is unfiltered, so all groups start collapsed.
    BuildTree(wxEmptyString);
    // With no known projects the tree stays empty, so the details pane explains why instead.
    if (this->choices.empty())
        details_text->SetValue(kEmptyList);
    computers_list->SetFocus();  // else the default button takes the first keys
}

TwAddProjectDlg::~TwAddProjectDlg() = default;

void TwAddProjectDlg::BuildTree(const wxString& filter) {
    // Freeze and Thaw bracket the rebuild so the tree repaints once rather than once per item.
    tree->Freeze();
    tree->DeleteAllItems();
    // The root is hidden by wxTR_HIDE_ROOT, so the groups appear as the top-level items.
    const wxTreeItemId root = tree->AddRoot("projects");
    for (const TwProjectGroup& group : TwGroupProjects(choices, filter)) {
        const wxTreeItemId group_item = tree->AppendItem(root, group.key);
        for (int index : group.indexes)
            tree->AppendItem(group_item, choices[index].name, -1, -1, new ProjItem(index));
    }
    if (!filter.empty())
        tree->ExpandAll();
    tree->Thaw();
}

void TwAddProjectDlg::OnTreeSelect() {
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk())
        return;
    // Group items carry no data, so for them the cast yields null and the selection is ignored.
    const auto* project = dynamic_cast<ProjItem*>(tree->GetItemData(item));
    if (project == nullptr)
        return;
    // `selected` keeps the last project picked even when the tree is refilled or a group is
    // selected. TwAttachRequests checks it against the URL field anyway.
    selected = project->index;
    const TwProjectChoice& choice = choices[selected];
    // This overwrites whatever URL was typed before.
    url_text->SetValue(choice.url);
    details_text->SetValue(TwProjectDetails(choice));
}

std::vector<TwAttachRequest> TwAddProjectDlg::Result() const {
    // `ticked` starts empty and is filled from the check list below.
    TwAttachForm form{{},
                      url_text->GetValue(),
                      email_text->GetValue(),
                      password_text->GetValue(),
                      key_text->GetValue()};
    // Only checked entries are taken, by their displayed names.
    for (unsigned i = 0; i < computers_list->GetCount(); ++i) {
        if (computers_list->IsChecked(i))
            form.ticked.push_back(computers_list->GetString(i));
    }
    return TwAttachRequests(form, choices, selected);
}
