#pragma once

#include <QString>

#include <utility>

// Why an operation did not do what was asked. Each front end turns the kind into what it shows:
// the tool into its exit code (in one place), the desktop into a message box.
enum class ResultKind {
    Ok,
    Refused,       // the analysis refused what the input holds (a finding, no route)
    BadInput,      // an input that cannot be read whole, or that is malformed
    Unwritable,    // an output that cannot be written (or would be written over an input)
    Cancelled,     // the user cancelled; there is nothing to tell
    WrongUsage,    // refused for what was asked, whatever the input holds
    MissingModule, // a module or a program the operation needs is not there
};

// Outcome of an operation that can be refused (an append to the tables, a read, a write, an
// import): ok, or its kind and the message the user is shown. A write the user cancelled has no
// message.
struct Result {
    ResultKind kind = ResultKind::Ok;
    QString message;
    // The cause alone, where a caller words it about another file than message does (an
    // import tells a text its drawing cannot hold about the input, not about the drawing).
    QString reason;

    Result() = default;
    Result(ResultKind kind, QString message, QString reason = {})
        : kind(kind), message(std::move(message)), reason(std::move(reason))
    {
    }

    bool ok() const { return kind == ResultKind::Ok; }
    bool cancelled() const { return kind == ResultKind::Cancelled; }
    bool usage() const { return kind == ResultKind::WrongUsage; }
    explicit operator bool() const { return ok(); }

    static Result Refused(const QString& text) { return {ResultKind::Refused, text, {}}; }
    static Result BadInput(const QString& text, const QString& cause = {})
    {
        return {ResultKind::BadInput, text, cause};
    }
    static Result Unwritable(const QString& text) { return {ResultKind::Unwritable, text, {}}; }
    static Result Cancelled() { return {ResultKind::Cancelled, {}, {}}; }
    static Result Usage(const QString& text) { return {ResultKind::WrongUsage, text, {}}; }
    static Result MissingModule(const QString& text)
    {
        return {ResultKind::MissingModule, text, {}};
    }
};
