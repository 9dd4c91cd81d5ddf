#pragma once

#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh database from the schema in a temporary folder, with the clock pinned.
class TestDb
{
public:
    explicit TestDb(QDate today = QDate(2024, 3, 15));
    ~TestDb();

    Connection& connection() { return m_connection; }
    QString path() const { return m_dir.filePath(QStringLiteral("kdb.dll")); }
    QString dir() const { return m_dir.path(); }

    int exec(const QString& jet, const QHash<QString, Value>& parameters = {});
    Value scalar(const QString& jet, const QHash<QString, Value>& parameters = {});
    // The first column of every row, as text (Null as "<null>").
    QStringList column(const QString& jet, const QHash<QString, Value>& parameters = {});

private:
    QTemporaryDir m_dir;
    Connection m_connection;
};

// Every row of a statement on any book, its columns joined with '|' (Null as empty).
QStringList rowsOf(Connection& connection, const QString& jet,
                   const QHash<QString, Value>& parameters = {});

// Overwrites the first page of an index of `databaseFile` with bytes no b-tree page
// starts with, as a disk fault would. Rows read by their key are still found.
void damageIndex(const QString& databaseFile, const QString& indexName);

// The SHA-256 of a file's bytes, empty when it cannot be read: "left untouched" checks.
QByteArray fileHash(const QString& fileName);

// Runs a block with the working directory set to `dir`, as the program resolves kdb.dll
// there.
class InFolder final
{
public:
    explicit InFolder(const QString& dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(m_old); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString m_old;
};

// Fixture base for tests that want a database.
class DbTest : public ::testing::Test
{
protected:
    TestDb db;
};
