#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace keldoc {

// Shows an error's text to the user and returns when the user has read it.
using ErrorBox = std::function<void(const QString& message)>;

// Replaces the standard error box (tests record the message instead of
// opening a modal box); an empty function restores the standard one.
void setErrorBox(ErrorBox box);

// What went wrong, for the user: the message of a keldoc::Error, a plain description of any
// other failure.
QString describeError(const std::exception& error);

// Tells the user what went wrong, in the error box.
void reportError(const std::exception& error);

// Runs a command the user gave; what it throws goes to the error box, so that no exception
// crosses the event loop that delivered the command.
void runReportingErrors(const std::function<void()>& command);

}  // namespace keldoc
