#pragma once

#include <QString>

enum class MenuItem { Draw, Zoom, Operation, CalDis };

// The parts of the main window that commands change: caption, status panels, menu states.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void SetCaption(const QString& caption) = 0;
    // Panels 1 (coordinates), 2 (results), 3 (empty).
    virtual void SetStatusText(int panel, const QString& text) = 0;
    virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
};
