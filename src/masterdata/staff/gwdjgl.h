// Positions and piece rates list window (behind the hidden menu item 岗位及工价设置).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormgwdjgl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormgwdjgl(QWidget *parent = nullptr);
    QLineEdit *Edit1;

    void remove();

protected:
    void requery() override;

private:
    TRecordDialog dialog();
};
