#pragma once

#include "ui/page.h"

#include <QLabel>
#include <QRadioButton>

#include <array>

// The skin chooser: six skins with a preview each, two of them ready to choose. The
// choice is stored in the settings row and takes effect at the next start.
class Tjmpf final : public Page
{
    Q_OBJECT

public:
    explicit Tjmpf(QWidget* parent = nullptr);

    // The skin library file of each choice, in the order of the choices.
    static const std::array<QString, 6>& skinFiles();

    void RadioButton1Click(); // 系统默认
    void RadioButton2Click(); // 经典怀旧

    QLabel* Image4 = nullptr; // previews, choices 1 to 6
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image7 = nullptr;
    QLabel* Image8 = nullptr;
    QLabel* Image9 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QLabel* Image3 = nullptr;  // side tab: data management
    QLabel* Image10 = nullptr; // side tab: bill import

protected:
    void FormCreate() override;

private:
    void createChoices();
    void selectStoredSkin();
    void storeSkin(int choice);
    QRadioButton* choiceButton(int choice) const;
};
