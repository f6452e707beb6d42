#pragma once

#include <QString>
#include <QStringList>

namespace keldoc {

// Whether an output name stands for a folder that takes several files: an existing directory,
// or a name ending in '/'.
bool namesFolder(const QString& target);

// Whether an output name stands for a stream, written as it comes: "-" (standard output), or an
// existing named pipe or character device.
bool namesStream(const QString& target);

// Creates the folder and any missing parents. Throws keldoc::Error with the system's reason.
void makeFolder(const QString& path);

// Refuses, before anything is written, two inputs that would write the same output: inputs[i]
// writes outputs[i]. Throws keldoc::Error naming both inputs and the output.
void requireDistinctOutputs(const QStringList& inputs, const QStringList& outputs);

// Refuses, before anything is written, an output that is the same regular file as one of the
// inputs, whatever names and links lead to it: "-" is whatever standard output is. Throws
// keldoc::Error naming both.
void requireOutputsApartFromInputs(const QStringList& inputs, const QStringList& outputs);

}  // namespace keldoc
