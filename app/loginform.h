#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <functional>

class ClickArea;

// The login gate over the home page: choose a member, type the password, optionally
// remember both. Leaving it any way but with the right password ends the program.
class Tf_login final : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_login(QWidget* parent = nullptr);

    // The OK button and Enter in the password field. After a correct password the dialog
    // closes even when storing the remember setting fails; that error is thrown on.
    void TryLogin();
    // Whether closing the dialog now ends the program.
    bool exitOnClose() const { return m_exitOnClose; }
    // How the dialog ends the program (tests record it instead); empty restores the default.
    static void setTerminator(std::function<void()> end);

    QLabel* Image1 = nullptr; // background
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    ClickArea* Image2 = nullptr; // cancel
    ClickArea* Image3 = nullptr; // OK

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void fillMembers();
    void applyRememberedLogin();
    void storeRememberSetting();
    void endProgramIfAsked();

    bool m_exitOnClose = true;
    bool m_closing = false;
};
