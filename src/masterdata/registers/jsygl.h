// Drivers register list window.
#pragma once
#include "common/listwindow.h"

class QComboBox;
class QLineEdit;

class TFormjsygl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormjsygl(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QComboBox *cblb;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6, *BitBtn4, *BitBtn5;

protected:
    void requery() override;
    void formShow() override;
    void remove();

private:
    static TRecordDialog dialog();
};
