#pragma once

#include <QString>
#include <QStringList>

// The item option lists in the order the editor offers them; the first value is a new item's default.
namespace pricing_engine {

inline const QStringList PRINT_TYPES{
    QStringLiteral("прямая УФ"),
    QStringLiteral("UV DTF листом"),
    QStringLiteral("UV DTF поштучно"),
    QStringLiteral("UV DTF с переносом"),
};
inline const QStringList PRODUCT_SOURCES{QStringLiteral("изделие клиента"), QStringLiteral("изделие наше")};
inline const QStringList SURFACE_TYPES{
    QStringLiteral("плоская"),
    QStringLiteral("цилиндрическая"),
    QStringLiteral("сложная"),
    QStringLiteral("другая"),
};
inline const QStringList WHITE_TYPES{QStringLiteral("нет"), QStringLiteral("сплошная"),
                                     QStringLiteral("выборочная")};
inline const QStringList VARNISH_TYPES{
    QStringLiteral("нет"),
    QStringLiteral("сплошной"),
    QStringLiteral("выборочный"),
    QStringLiteral("объёмный"),
};
inline const QStringList URGENCY_LEVELS{
    QStringLiteral("нет"),
    QStringLiteral("сегодня"),
    QStringLiteral("2-3 часа"),
    QStringLiteral("вне очереди"),
};

inline const QString CALC_METHOD_FIXED = QStringLiteral("Фиксированная цена");
inline const QString CALC_METHOD_AREA = QStringLiteral("Расчёт по площади");
inline const QString CALC_METHOD_UV_DTF_GRID = QStringLiteral("Размерная сетка UV DTF");
inline const QString CALC_METHOD_TRANSFER = QStringLiteral("Перенос UV DTF по изделию");
inline const QString CALC_METHOD_MANUAL = QStringLiteral("Индивидуальный расчёт");
// Older name of the manual method: never offered, always read as CALC_METHOD_MANUAL.
inline const QString CALC_METHOD_MANUAL_LEGACY = QStringLiteral("Ручной расчёт");

// Offered in the catalog editor, in this order.
inline const QStringList CALC_METHODS{
    CALC_METHOD_FIXED, CALC_METHOD_AREA, CALC_METHOD_UV_DTF_GRID, CALC_METHOD_TRANSFER, CALC_METHOD_MANUAL,
};

} // namespace pricing_engine
