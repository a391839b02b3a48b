#pragma once

#include "store/connection_settings.h"

#include <QString>

#include <functional>

class QWidget;

// The two buttons of the "База данных" group that carry the shop's data between this computer and
// the server its fields name.

// Asks for a file to write: (parent, title, suggested path, name filters) -> the path, empty when
// cancelled.
using ServerCopyFileFunction = std::function<QString(QWidget* parent, const QString& title,
                                                     const QString& suggested, const QString& filters)>;

// Replaces the file-save dialog (tests); an empty function restores the real one.
void set_server_copy_file_function(ServerCopyFileFunction function);

// "Перенести данные на сервер": this computer's file into the empty server, after a question.
void move_data_to_server(QWidget* parent, const database::ConnectionSettings& server);
// "Сохранить копию с сервера в файл": the server's data as an SQLite file where the user chooses.
void save_server_copy_to_file(QWidget* parent, const database::ConnectionSettings& server);
