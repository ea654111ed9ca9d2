#pragma once
// What the viewers of formats without a Linux player show: the file's name and its type on
// the viewer's background.
#include <QWidget>

class TFileNameView : public QWidget {
public:
    // colour is 0xRRGGBB.
    void Show(const QString& fileName, const QString& type, int colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fileName_, type_;
    QColor colour_ = Qt::black;
};
