#include "gamehost.h"

#include "gamemodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QResizeEvent>

#include <dlfcn.h>

namespace {

QString& gameFolderOverride()
{
    static QString folder;
    return folder;
}

// Opens a module and creates its game; nullptr (and nothing left open) on any failure.
// RTLD_NODELETE keeps the code mapped after dlclose: Qt may still hold pointers into a
// module (meta objects of its classes) after its widgets are gone.
QWidget* createGame(const QString& path, QWidget* parent, void** module)
{
    *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!*module)
        return nullptr;
    auto entry = reinterpret_cast<VormelGameEntry>(dlsym(*module, VORMEL_GAME_ENTRY_NAME));
    QWidget* game = nullptr;
    if (entry) {
        try {
            game = entry(parent);
        } catch (...) {
            game = nullptr;
        }
    }
    if (!game) {
        dlclose(*module);
        *module = nullptr;
    }
    return game;
}

} // namespace

GameHost::GameHost(QWidget* parent) : QWidget(parent) {}

GameHost::~GameHost()
{
    unload();
}

bool GameHost::load(const QString& modulePath)
{
    unload();
    m_game = createGame(modulePath, this, &m_module);
    if (!m_game)
        return false;
    m_game->setParent(this);
    m_game->setGeometry(rect());
    m_game->show();
    return true;
}

void GameHost::unload()
{
    delete m_game;
    m_game = nullptr;
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
}

QString GameHost::gameFolder()
{
    if (!gameFolderOverride().isEmpty())
        return gameFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void GameHost::setGameFolder(const QString& folder)
{
    gameFolderOverride() = folder;
}

void GameHost::resizeEvent(QResizeEvent* event)
{
    if (m_game)
        m_game->setGeometry(QRect(QPoint(0, 0), event->size()));
}
