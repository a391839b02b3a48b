#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QEvent;
class QFrame;
class QLineEdit;
class QListWidget;
class QTimer;
class QWidget;

// The stored customers offered under the editor's customer name field: asked from the store after a
// pause in typing (two letters at least), moved through with Up and Down, taken with Enter or a
// click, closed with Escape, when the field loses the focus or when the editor is hidden. The list
// is a window of its own on the field's window that never takes the focus, so typing goes on in the
// field. Made and owned by the editor (its parent); the popup goes with this object.
class CustomerSuggestions : public QObject
{
    Q_OBJECT

public:
    // editor: the parent, watched for being hidden; name_entry: the field typed into.
    CustomerSuggestions(QWidget* editor, QLineEdit* name_entry);
    ~CustomerSuggestions() override;

    // The customers now offered, in list order; empty while nothing is offered.
    const QList<database::Row>& suggestions() const { return m_suggestions; }
    // The list's window once it was first shown, else null.
    QWidget* popup() const;
    void hide_suggestions();

Q_SIGNALS:
    // A suggestion was taken; the editor applies the customer (while this signal runs, key releases
    // in the field are not the user's typing).
    void customer_chosen(const database::Row& customer);
    // A key that may have changed the name was released in the field.
    void name_edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _on_customer_name_keyrelease(int key);
    void _update_customer_suggestions();
    void _show_customer_suggestions();
    // Moves the selected suggestion; false (key not consumed) without a list or matches.
    bool _move_customer_suggestion(int step);
    void _accept_customer_suggestion();

    QWidget* m_editor;
    QLineEdit* m_name_entry;
    QList<database::Row> m_suggestions;
    bool m_applying_suggestion = false;
    QTimer* m_suggestion_timer = nullptr;
    QTimer* m_suggestion_hide_timer = nullptr;
    QPointer<QFrame> m_suggestion_popup;
    QListWidget* m_suggestion_list = nullptr; // valid while m_suggestion_popup is
    QObject* m_suggestion_viewport = nullptr; // compared only, never dereferenced
};
