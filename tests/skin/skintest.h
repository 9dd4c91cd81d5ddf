#pragma once

#include "skinlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs in a fresh working directory, as the program runs in its folder, and frees any
// skin library a test loaded.
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("program")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    void TearDown() override
    {
        SkinLibrary::unload();
        QDir::setCurrent(m_previous);
    }

    // Copies a built library into the working directory under `name`; its full path.
    QString install(const char* builtPath, const QString& name)
    {
        const QString copy = m_folder.filePath(name);
        EXPECT_TRUE(QFile::copy(QString::fromLocal8Bit(builtPath), copy)) << builtPath;
        return copy;
    }

    // A stand-in for the program's folder, inside the working directory.
    QString programFolder() const { return m_folder.filePath(QStringLiteral("program")); }

    // Copies a built library into the stand-in program folder under `name`; its full path.
    QString installInProgram(const char* builtPath, const QString& name)
    {
        const QString copy = QDir(programFolder()).filePath(name);
        EXPECT_TRUE(QFile::copy(QString::fromLocal8Bit(builtPath), copy)) << builtPath;
        return copy;
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// The built skin library of skin `number` (1 to 3).
inline const char* builtSkin(int number)
{
    const char* paths[] = {SKIN_LIBRARY_1, SKIN_LIBRARY_2, SKIN_LIBRARY_3};
    return paths[number - 1];
}
