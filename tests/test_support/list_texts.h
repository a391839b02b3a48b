#pragma once

class QTreeView;

namespace test_support {

// The widest text of the column among its heading (in the heading's font) and the rows shown.
int widest_text(const QTreeView* view, int column);

} // namespace test_support
