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

}  // namespace keldoc
