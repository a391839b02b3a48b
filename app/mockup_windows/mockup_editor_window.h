#pragma once

#include "app/mockup_windows/mockup_canvas.h"
#include "mockups/mockup_record.h"
#include "store/sql_values.h"

#include <QDialog>
#include <QMap>
#include <QVariantList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace mockup_editor {

// Receives the zones with their placed print sizes and one rendered record per zone.
using MockupEditorCallback = std::function<void(QVariantList zones, QVariantList mockups)>;

// The window placing the print of every zone of one item on a photo of its product.
class MockupEditor : public QDialog
{
    Q_OBJECT

public:
    MockupEditor(QWidget* parent, qlonglong catalog_item_id, const QVariantList& zones,
                 const QVariantList& initial, MockupEditorCallback callback);

    // False when the window closed while opening (no product photo was given).
    bool is_ready() const { return m_ready; }
    const QList<MockupRecord>& records() const { return m_records; }
    int current_index() const { return m_index; }
    bool is_dirty() const { return m_dirty; }
    MockupCanvas* canvas() const { return m_canvas; }

    // Stores the fields, renders every zone and hands them back; false when stopped.
    bool save();
    // The title-bar close: asks about unsaved changes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ensure_first_view();
    void reload_views();
    void build_window();
    QWidget* build_panel();
    QLineEdit* add_entry(QWidget* box, const QString& key, const QString& label);
    void set_geometry_for_screen();

    void store_fields();
    void load_record(int index);
    void refresh_numbers();
    void apply_fields();
    void redraw();
    void show_resolution();
    MockupRecord& current() { return m_records[m_index]; }

    void on_zone_changed(int index);
    void on_view_changed(int index);
    void replace_artwork();
    void use_placeholder();
    void add_product_photo();
    void on_cropped_photo(const QString& path);
    void centre();
    void fit_to_area();

    qlonglong m_catalog_item_id = 0;
    QVariantList m_zones;
    QList<database::Row> m_views;
    QList<MockupRecord> m_records;
    int m_index = 0;
    bool m_dirty = false;
    bool m_ready = false;
    MockupEditorCallback m_callback;
    int m_min_artwork_dpi = 0;
    QString m_fit_label = QStringLiteral("Вписать");

    MockupCanvas* m_canvas = nullptr;
    QScrollArea* m_panel_scroll = nullptr;
    QComboBox* m_zone_combo = nullptr;
    QComboBox* m_view_combo = nullptr;
    QMap<QString, QLineEdit*> m_entries;
    QMap<QString, QRadioButton*> m_fit_buttons; // by label
    QRadioButton* m_print_target = nullptr;
    QRadioButton* m_area_target = nullptr;
    QCheckBox* m_show_offsets = nullptr;
    QLabel* m_resolution_label = nullptr;
    QGroupBox* m_offsets_group = nullptr;
};

// Opens the editor window modally over parent; the hand-back runs after a successful save.
void open_mockup_editor(QWidget* parent, qlonglong catalog_id, QVariantList zones, QVariantList mockups,
                        std::function<void(QVariantList, QVariantList)> hand_back);

} // namespace mockup_editor
