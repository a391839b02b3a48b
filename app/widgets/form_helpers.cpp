/*
 * Builds labelled form fields into a caller's grid, plus small pieces for dialogs and record
 * lists. Two families of builders share the private makers for labels, combo boxes and date rows:
 * one puts the label in the column left of the field, the other stacks it above the field through
 * _field_container. New widgets take the grid's parentWidget(), or a frame inside it, as their
 * parent, so the grid should already be installed on a widget; Qt then deletes them with it and
 * the returned pointers own nothing. ColumnFitter stays behind after its call and reacts to later
 * resizes.
 */
#include "app/widgets/form_helpers.h"

#include "app/widgets/calendar_popup.h"
#include "app/widgets/entry_limits.h"
#include "store/text_limits.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace app {

namespace {

QLabel* place_label(QGridLayout* grid, const QString& text, int row, int col)
{
    auto* label = new QLabel(text, grid->parentWidget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(label, row, col, Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Filling goes through _set_combobox_values, so a non-empty list also sets the width in
// characters. The Expanding policy still lets the box grow with its column.
QComboBox* read_only_combo(QWidget* parent, const QStringList& values)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _set_combobox_values(combo, values);
    return combo;
}

DateField date_frame(QWidget* parent)
{
    DateField field;
    field.frame = new QWidget(parent);
    auto* row = new QHBoxLayout(field.frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    field.entry = new QLineEdit(field.frame);
    entry_limits::limit_typing(field.entry, database::TEXT_LIMIT_DATE);
    field.button = new QPushButton("▾", field.frame);
    field.button->setObjectName("calendar_button");
    // Tab goes past the button to the next field, and clicking it does not take the keyboard focus
    // away from the entry.
    field.button->setFocusPolicy(Qt::NoFocus);
    field.button->setFixedWidth(field.button->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    row->addWidget(field.entry, 1);
    row->addWidget(field.button);
    // The entry is both captured and the connection's context object, so the connection ends with
    // it and the lambda cannot run on a deleted entry.
    QLineEdit* entry = field.entry;
    QObject::connect(field.button, &QPushButton::clicked, entry,
                     [entry] { new CalendarPopup(entry, entry); });
    return field;
}

} // namespace

QGridLayout* _form_grid(QWidget* parent)
{
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(FORM_COLUMN_SPACING);
    grid->setVerticalSpacing(FORM_ROW_SPACING);
    return grid;
}

QLineEdit* _entry(QGridLayout* grid, const QString& label, int row, int col, int colspan)
{
    place_label(grid, label, row, col);
    auto* entry = new QLineEdit(grid->parentWidget());
    // The long limit unless the caller narrows it: no entry takes Qt's 32767 characters.
    entry_limits::limit_typing(entry, database::TEXT_LIMIT_LONG);
    // colspan includes the label's column: 2 leaves the field one column, 4 leaves it three. The
    // floor of 1 matters for small values: a colspan of 0 would pass -1, which QGridLayout takes
    // as reaching to the right edge.
    grid->addWidget(entry, row, col + 1, 1, std::max(1, colspan - 1));
    return entry;
}

QComboBox* _combo(QGridLayout* grid, const QString& label, const QStringList& values, int row, int col)
{
    place_label(grid, label, row, col);
    QComboBox* combo = read_only_combo(grid->parentWidget(), values);
    grid->addWidget(combo, row, col + 1);
    return combo;
}

DateField _date_entry(QGridLayout* grid, const QString& label, int row, int col)
{
    place_label(grid, label, row, col);
    DateField field = date_frame(grid->parentWidget());
    grid->addWidget(field.frame, row, col + 1);
    return field;
}

FieldContainer _field_container(QGridLayout* grid, const QString& label, int row, int col, int colspan)
{
    FieldContainer container;
    container.frame = new QWidget(grid->parentWidget());
    container.grid = new QGridLayout(container.frame);
    container.grid->setContentsMargins(0, 0, 0, 0);
    container.grid->setVerticalSpacing(2);
    container.grid->setColumnStretch(0, 1);
    container.label = new QLabel(label, container.frame);
    container.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    container.grid->addWidget(container.label, 0, 0, Qt::AlignLeft);
    // Here colspan covers the whole captioned block, unlike in _entry, where one column of it goes
    // to the label.
    grid->addWidget(container.frame, row, col, 1, std::max(1, colspan));
    return container;
}

QLineEdit* _labeled_entry(QGridLayout* grid, const QString& label, int row, int col, int colspan)
{
    const FieldContainer container = _field_container(grid, label, row, col, colspan);
    auto* entry = new QLineEdit(container.frame);
    entry_limits::limit_typing(entry, database::TEXT_LIMIT_LONG);
    container.grid->addWidget(entry, 1, 0);
    return entry;
}

QComboBox* _labeled_combo(QGridLayout* grid, const QString& label, const QStringList& values, int row,
                          int col, int colspan)
{
    const FieldContainer container = _field_container(grid, label, row, col, colspan);
    QComboBox* combo = read_only_combo(container.frame, values);
    container.grid->addWidget(combo, 1, 0);
    return combo;
}

DateField _labeled_date_entry(QGridLayout* grid, const QString& label, int row, int col, int colspan)
{
    const FieldContainer container = _field_container(grid, label, row, col, colspan);
    DateField field = date_frame(container.frame);
    container.grid->addWidget(field.frame, 1, 0);
    // The caller gets the outer frame instead of the inner row, so hiding or disabling it takes
    // the caption along. The inner row still belongs to the container.
    field.frame = container.frame;
    return field;
}

void _set_combobox_values(QComboBox* combo, const QStringList& values, int max_width)
{
    if (combo == nullptr) {
        return;
    }
    // Read before clear(), which empties the current text.
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(values);
    // The match is exact and case-sensitive. A read-only box whose old text is gone is left on the
    // selection Qt made while refilling; an editable one gets its typed text back below.
    const int kept = combo->findText(current);
    if (kept >= 0) {
        combo->setCurrentIndex(kept);
    } else if (combo->isEditable()) {
        combo->setEditText(current);
    }
    // An empty list gives no width, so the size policy and length set earlier stay in force.
    if (const std::optional<int> width = _combobox_width_chars(values, max_width)) {
        // The width then follows the character count alone, not the longest item's pixels.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(*width);
    }
}

// A null field counts like an empty one and gives the default; otherwise the text overload does
// the parsing.
double _number_from_var(const QLineEdit* field, double default_value)
{
    return field != nullptr ? _number_from_var(field->text(), default_value) : default_value;
}

} // namespace app

namespace app {

namespace {

// Rescales header sections whenever the viewport is resized. The viewport owns the fitter, while
// the header is a plain pointer and must live as long as resizes can arrive. m_widths keeps the
// requested widths and is never overwritten, so each fit starts from them and the columns regain
// their full size when the view widens again.
class ColumnFitter : public QObject
{
public:
    ColumnFitter(QHeaderView* header, QWidget* viewport, QList<int> widths)
        : QObject(viewport), m_header(header), m_viewport(viewport), m_widths(std::move(widths))
    {
        viewport->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        int total = 0;
        for (const int width : std::as_const(m_widths)) {
            total += width;
        }
        const int available = m_viewport->width();
        // Widths 200, 100, 100 (total 400) in a 300 px viewport give 0.75, so 150, 75, 75. At 100
        // px the ratio 0.25 is raised to 0.3, giving 60, 30, 30, which overruns the view by 20 px.
        // A viewport without width yet, or a total of 0, keeps the scale at 1 and avoids the
        // division.
        double scale = available > 0 && available < total ? double(available) / total : 1.0;
        scale = std::max(scale, 0.3);
        // The shorter of the two lists decides: surplus widths are ignored and surplus sections
        // keep their size.
        for (int index = 0; index < m_widths.size() && index < m_header->count(); ++index) {
            m_header->resizeSection(index, static_cast<int>(m_widths[index] * scale));
        }
    }

    QHeaderView* m_header;
    QWidget* m_viewport;
    QList<int> m_widths;
};

} // namespace

// The new fitter belongs to the viewport. Another call adds a second fitter beside the first, so
// call this once per viewport.
void _fit_columns_to_width(QHeaderView* header, QWidget* viewport, const QList<int>& widths)
{
    new ColumnFitter(header, viewport, widths);
}

} // namespace app

namespace app {

QPushButton* _named_button(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QGroupBox* _named_group_box(const QString& title, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

// The returned layout has no parent yet: the caller must add it to the dialog's layout, while the
// buttons already belong to the dialog. Choosing only runs on_select, which has to close the
// dialog itself if that is wanted.
QHBoxLayout* _select_cancel_buttons(QDialog* dialog, const std::function<void()>& on_select)
{
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton* choose = _named_button("Выбрать", "select_button", dialog);
    QPushButton* cancel = _named_button("Отмена", "cancel_button", dialog);
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    QObject::connect(choose, &QPushButton::clicked, dialog, on_select);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void _configure_list_view(QTreeView* view)
{
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Lets the view take one row's height for all of them instead of measuring each, so the rows
    // must really be equally high.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace app
