#pragma once

#include <QLabel>

// The red voicemail badge: white text in a rounded red patch with a white outline,
// as wide as its text needs (one, two, or three and more characters).
class MRXBadgeView : public QLabel {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 7.0;
    static constexpr int kHeight = 18;

    explicit MRXBadgeView(QWidget *parent = nullptr);

    double cornerRadius() const { return kCornerRadius; }
    void updateBadgeValue(const QString &value);

    static int widthForText(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
};
