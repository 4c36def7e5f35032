// Finding an item of a tree control by its text, for tests.
#pragma once

#include <wx/treectrl.h>

// The first item whose text is `text`, depth first below `parent` (the root
// when none is given); not ok when there is none.
inline wxTreeItemId TwFindTreeItem(const wxTreeCtrl& tree, const wxString& text,
                                   wxTreeItemId parent = {}) {
    if (!parent.IsOk())
        parent = tree.GetRootItem();
    wxTreeItemIdValue cookie;
    for (auto item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (tree.GetItemText(item) == text)
            return item;
        if (auto found = TwFindTreeItem(tree, text, item); found.IsOk())
            return found;
    }
    return {};
}
