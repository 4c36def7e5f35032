#include "views/tw_scrolltotop.h"

#include <wx/dataview.h>

// The toolkit's own calls, declared as its C interface has them: the
// toolkit's headers are not part of the build, its library is.
extern "C" {
typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreePath GtkTreePath;
GtkTreePath* gtk_tree_path_new_from_indicesv(int* indices, unsigned long length);
void gtk_tree_path_free(GtkTreePath* path);
void gtk_tree_view_scroll_to_cell(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column,
                                  int useAlign, float rowAlign, float columnAlign);
}

void TwScrollRowToTop(wxDataViewCtrl& control, unsigned row) {
    int index = static_cast<int>(row);
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(&index, 1);
    // Aligned to the top edge; the toolkit defers it until the rows are
    // laid out again after a reset.
    gtk_tree_view_scroll_to_cell(reinterpret_cast<GtkTreeView*>(control.GtkGetTreeView()), path,
                                 nullptr, 1, 0.0F, 0.0F);
    gtk_tree_path_free(path);
}
