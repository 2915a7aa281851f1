#pragma once

#include <QString>
#include <memory>

class Frmpic;
class Prompts;

// Shows the splash modally and, once it is dismissed, the maximised main window.
std::unique_ptr<Frmpic> ShowStartWindows(Prompts& prompts, const QString& programFolder);
