#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class Connection;

// The book a family starts with: a household category tree for income and expenses, the
// expense budget rows the category editors keep, and a cash account at 0.

// A major category with its minors, as the category editors store them.
struct ReadyCategory
{
    QString major;
    QStringList minors;
};

const std::vector<ReadyCategory>& readyIncomeCategories();
const std::vector<ReadyCategory>& readyExpenseCategories();
// The one account of a ready book; it opens at 0.
QString readyAccountName();

// Writes the tree, the budget rows and the account into a new book, in one transaction.
void fillReadyBook(Connection& connection);

// Writes a new book with the schema and the ready contents, in a file or in an empty
// database on a server (a postgresql:// URL). Refuses (throws DbError) an existing file or
// a database that is not empty, as createDatabase does; a book that could not be filled
// is removed again.
void createReadyBook(const QString& fileName);
