#pragma once

#include <QString>

enum class MenuItem { Draw, Zoom, Operation, CalDis };

// The three panels of the status bar, left to right.
enum StatusPanel : int {
    kCoordinatesPanel = 1, // the pointer's position
    kResultsPanel = 2,     // counts of the check, route lengths, refusals of a click
    kSparePanel = 3,       // always empty
};

// The parts of the main window that commands change: caption, status panels, menu states.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;
    virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;
};
