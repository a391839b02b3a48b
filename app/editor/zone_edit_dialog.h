#pragma once

#include "pricing/item_record.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// "Редактирование зоны": the name and size of one print zone. Return saves, Escape closes.
// Application-modal, deleted when closed, centred over the main window; the caller shows it.
class ZoneEditDialog : public QDialog
{
    Q_OBJECT

public:
    using SaveCallback = std::function<void(const pricing_engine::ZoneRecord& zone)>;

    ZoneEditDialog(QWidget* parent, const pricing_engine::ZoneRecord& zone, SaveCallback on_save);

    // Checks the sizes; on success hands the changed zone to the callback and closes.
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _center_over_main_window();

    pricing_engine::ZoneRecord m_zone;
    SaveCallback m_on_save;
    QLineEdit* m_name_entry = nullptr;
    QLineEdit* m_width_entry = nullptr;
    QLineEdit* m_height_entry = nullptr;
};
