#pragma once

#include "app/widgets/form_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractScrollArea;
class QComboBox;
class QGridLayout;
class QHeaderView;
class QTreeView;
class QLabel;
class QLineEdit;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QWidget;

// The building blocks every screen assembles its forms from. The fields own their text (Qt has
// no separate value holders): the helpers create the field, place it and return it, and the
// screen keeps the returned pointer and reads the text back with the form_values helpers.
//
// Placement follows one rule for all forms: a form grid (_form_grid) keeps 12 px between
// columns and 7 px between rows, i.e. 6 px on each side of a cell and 5 px above / 2 px below.
namespace app {

inline constexpr int FORM_COLUMN_SPACING = 12;
inline constexpr int FORM_ROW_SPACING = 7;
inline constexpr int COMBOBOX_MAX_WIDTH = 36;

// A field with a "▾" button beside it that opens CalendarPopup for the entry.
struct DateField
{
    QWidget* frame = nullptr; // holds entry and button; the cell widget
    QLineEdit* entry = nullptr;
    QPushButton* button = nullptr;
};

// A caption above a field: label in row 0, the field goes into row 1, column 0 (stretching).
struct FieldContainer
{
    QWidget* frame = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* label = nullptr;
};

// A grid layout installed on parent with the form spacing and no outer margin.
QGridLayout* _form_grid(QWidget* parent);

// Label at (row, col), left-aligned; a line edit at (row, col + 1) spanning colspan - 1 columns.
QLineEdit* _entry(QGridLayout* grid, const QString& label, int row, int col, int colspan = 2);
// Label at (row, col); a read-only combo box with the values at (row, col + 1).
QComboBox* _combo(QGridLayout* grid, const QString& label, const QStringList& values, int row, int col);
// Label at (row, col); at (row, col + 1) the entry and its calendar button.
DateField _date_entry(QGridLayout* grid, const QString& label, int row, int col);

// A captioned frame at (row, col) spanning colspan columns; put the field into its grid at (1, 0).
FieldContainer _field_container(QGridLayout* grid, const QString& label, int row, int col, int colspan = 1);
QLineEdit* _labeled_entry(QGridLayout* grid, const QString& label, int row, int col, int colspan = 1);
QComboBox* _labeled_combo(QGridLayout* grid, const QString& label, const QStringList& values, int row,
                          int col, int colspan = 1);
// frame is the captioned container.
DateField _labeled_date_entry(QGridLayout* grid, const QString& label, int row, int col, int colspan = 1);

// Replaces the values; for a non-empty list the box is made _combobox_width_chars wide (in
// characters of its font). The current text is kept when it is among the new values. Refilling
// emits Qt's change signals; screens react to the user's choice through `activated`.
void _set_combobox_values(QComboBox* combo, const QStringList& values, int max_width = COMBOBOX_MAX_WIDTH);

// _number_from_var on the field's text.
double _number_from_var(const QLineEdit* field, double default_value = 0.0);

// Fills parent with a scroll area and returns the content widget to build the screen in (give
// it a layout). Fitted (fit_to_viewport): the content takes the visible width and at least the
// visible height, and scrolls vertically only when it is taller. Otherwise the content keeps
// its requested size, widened to the visible width. The wheel over the panel scrolls it by
// tenths of the visible height (Shift: width) per 120 units of wheel turn.
QWidget* _scrollable_content(QWidget* parent, bool fit_to_viewport = false);

// Mouse-wheel scrolling of a table or tree view by whole rows (at least one per wheel event;
// Shift scrolls sideways); at the table's end the wheel goes on to the enclosing page.
void _bind_tree_mousewheel(QAbstractScrollArea* table);

// Puts the first divider of the splitter at int(extent x ratio) (width for side-by-side panes).
// While the splitter is not laid out yet (hidden, or 1 px or less) it tries again every 100 ms.
void _set_pane_ratio(QSplitter* pane, double ratio);

// Wheel rules, in 120ths of a wheel step as Qt reports angleDelta.
int _panel_wheel_units(int delta);
int _table_wheel_rows(int delta);

} // namespace app

namespace app {

// Keeps the given column widths while the view is wide enough and shrinks them in proportion
// (down to three tenths) when it is narrower, so the last columns stay in sight in a narrow pane.
void _fit_columns_to_width(QHeaderView* header, QWidget* viewport, const QList<int>& widths);

} // namespace app

namespace app {

// A push button with its objectName set (tests find widgets by it). It never becomes a dialog's
// default button, so Return in a field does not press it.
QPushButton* _named_button(const QString& text, const QString& name, QWidget* parent);
// A titled box with its objectName set.
QGroupBox* _named_group_box(const QString& title, const QString& name, QWidget* parent);
// The pickers' "Выбрать" and "Отмена" at the right of a row: plain buttons rather than a button
// box, which would make "Выбрать" the default on show, so Return in the list would choose.
// "Отмена" rejects the dialog.
QHBoxLayout* _select_cancel_buttons(QDialog* dialog, const std::function<void()>& on_select);

// The flat, read-only, single-row-selection look every list of records on the screens shares.
void _configure_list_view(QTreeView* view);

} // namespace app
