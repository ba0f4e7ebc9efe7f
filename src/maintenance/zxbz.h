// Support window: whom to contact for support.
#pragma once
#include <QWidget>

class QProgressBar;

// The contact texts come with the installation. This installation has no update service:
// "自动升级" says so and changes nothing.
class TFormzxbz : public QWidget {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget *parent = nullptr);

public slots:
    void BitBtn6Click();  // "自动升级"
    void BitBtn3Click();  // "返回"

private:
    QProgressBar *pg1;
};
