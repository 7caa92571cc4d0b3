#pragma once

#include <QWidget>

class CallerAvatarView;
class ElidedLabel;
struct CallScreenServices;

// The common base of the call screens: a dark grey screen that fills its host. The grey is painted, not
// set as a palette: every screen with a palette of its own would leave new entries in Qt's pixmap
// cache for each of its buttons, which the style keys by palette.
class MRXBaseCallViewController : public QWidget {
    Q_OBJECT
public:
    explicit MRXBaseCallViewController(QWidget *parent = nullptr);

protected:
    // Shows who is on the current call in a screen's name, number and picture fields; nothing
    // while there is no current call.
    void updateCallDetails(const CallScreenServices &services, ElidedLabel *name, ElidedLabel *extension,
                           CallerAvatarView *avatar);
    void paintEvent(QPaintEvent *event) override;
};
