#pragma once

#include <QString>

// What vectrana-tool says about itself: the synopsis of each command, its options (from the
// table of CommandLine.h), and the whole help. Every text ends in a line feed.
struct CommandHelp {
    const char* name;
    const char* synopsis; // one "vectrana-tool NAME ..." line per form, each ending in '\n'
    const char* summary;  // what the command does, a few short lines
};

// The command of that name, or nullptr.
const CommandHelp* FindCommandHelp(const QString& name);

// "usage: " and the command's synopsis lines, as a usage error prints them.
QString UsageText(const CommandHelp& command);
// The synopsis, what the command does and its options: help COMMAND and COMMAND --help.
QString CommandHelpText(const CommandHelp& command);
// --help: every synopsis, then the habits every command shares and the exit codes.
QString ToolHelpText();
// No command, or one the tool does not know: the shape of a command line and where help is.
QString ToolUsageText();
// --version.
QString ToolVersionText();
