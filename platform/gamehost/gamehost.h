#pragma once

#include <QString>
#include <QWidget>

// The player area of the games page: loads a game module (a shared library exporting
// the entry of gamemodule.h) and shows its game filling the area. A missing or broken
// module leaves the area empty, without a message.
class GameHost final : public QWidget
{
    Q_OBJECT

public:
    explicit GameHost(QWidget* parent = nullptr);
    ~GameHost() override;

    // Replaces the running game by the module's game, started from its beginning.
    // Returns whether a game is shown now.
    bool load(const QString& modulePath);
    // Stops and frees the running game, leaving the area empty.
    void unload();

    QWidget* game() const { return m_game; }

    // The folder the game modules lie in: the program's folder, unless set (tests).
    static QString gameFolder();
    static void setGameFolder(const QString& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_game = nullptr;
    void* m_module = nullptr;
};
