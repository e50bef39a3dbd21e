#pragma once

class Dialogs;
struct FileError;

// Tells the user that a listing or search of all stock could not read a file, and which.
void reportListingFailure(Dialogs& dialogs, const FileError& error);
