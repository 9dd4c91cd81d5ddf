#pragma once

#include <QString>

// Where the family's book is kept.
//
// Run from a build folder, the program keeps its book in the current folder (beside the
// program, as `make run` starts it). Installed by the package, the program's folder
// belongs to the system, so the book lives in the user's data folder instead. The
// package says which is which by a marker file it installs beside the program: the
// folder's permissions would say nothing, since root may write anywhere.
struct BookLocation
{
    // The book's file: relative to the current folder, or absolute in the data folder.
    QString file;
    // Whether it is kept in the user's data folder, where it is made on the first start.
    bool inDataFolder = false;

    bool operator==(const BookLocation&) const = default;
};

// The name of the marker file the package installs in the program's folder.
QString installedMarkerName();

// The folder of the user's data folder ($XDG_DATA_HOME, by default ~/.local/share) that
// holds the book of an installed program.
QString userBookFolder();

// Where the book of the program in `programFolder` is.
BookLocation bookLocation(const QString& programFolder);

// Makes the book in the user's data folder when there is none yet: the folder private to
// the user (0700) and the ready book in it (0600). An existing book is never touched, and
// a book kept in the current folder is left to the program as it always was (a missing
// one is reported when it is opened). Throws DbError when the book cannot be made.
void prepareBook(const BookLocation& location);
