#pragma once

#include <QString>

class QWidget;

// The look and state of the top-level window.
namespace app {

inline constexpr const char* WINDOW_ICON_RESOURCE = "assets/branding/korvana_icon.ico";

// Asks the window system for the maximised state (a hidden window gets it when shown); Qt
// speaks every window manager's form of it itself. Never fails; a refusal leaves the normal size.
void _maximize_window(QWidget* window);

// Makes the shipped icon the icon of the window and of every window opened later. A missing
// file is silent; a file Qt cannot read is logged as "ui.icon.load_failed" with its path.
void _apply_window_icon(QWidget* window);

// Uses the native Windows style ("windowsvista") where Qt offers it; elsewhere the default stays.
// Returns whether it was applied.
bool _apply_native_theme();

// Gives every scrollbar of the application, present and future, its look: 18 px wide, grey-blue
// handle and arrow buttons, lighter on hover and darker while pressed. Installed once.
// (A style sheet on a widget stops that widget from following the adaptive fonts; this one is
// only put on scrollbars, which show no text.)
void _configure_scrollbar_style();

// The style sheet each scrollbar gets.
QString _scrollbar_style_sheet();

} // namespace app
