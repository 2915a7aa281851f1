#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Every option of every command, declared once: a command's own in the tool's table, an option
// of a format (GIS sources, pictures, placed layers) by the format, which its checks read too.
// The help text is made from this table, and the tests hold the manual page and the bash
// completion to it.
struct CommandOption {
    const char* command; // the command word that takes it
    const char* name;    // "--size"
    const char* value;   // the value form: "WxH", "START END" (two values), "" for a switch
    // What it does: one line, or several joined by '\n'; the format table's lists stand in
    // {exports}, {imports} and the like. nullptr: told together with the next option, whose
    // help names them all.
    const char* help;

    // How many arguments follow the option's name.
    int valueCount() const;
};

// The whole table, command by command, in the order the help lists them.
std::span<const CommandOption> CommandOptions();

// The names of the options the command takes ("--size"...), in the table's order; --help,
// which every command takes, is not among them.
QStringList CommandOptionNames(const QString& command);

// The command's "  --option VALUE   meaning" lines, each ending in a line feed, with the
// stand-ins for the format lists left in; empty for a command without options.
QString CommandOptionLines(const QString& command);
