/*
 * Empties a fixed list of tables inside one transaction and shows the progress in a window that
 * asks for confirmation first. The start button calls SystemInit::run with a callback that moves
 * the bar; run goes through tables() in order and looks up each index in stages() for a position
 * to report. The two lists therefore depend on each other. A failure leaves run before its commit,
 * and the window then resets the bar and stays open.
 */
#include "xtcsh.h"

#include "data/dbware.h"
#include "widgets/msgbox.h"
#include "platform/query.h"

namespace SystemInit {

// Built on the first call and shared afterwards. A repeated name costs one more delete that finds
// no rows, but it still counts as a position, so removing or inserting an entry shifts the indexes
// used by stages().
const QStringList &tables()
{
    static const QStringList list = {
        // registers, documents and stock totals
        "s_yprkmxb", "s_yprkhzb", "s_ypkcb", "s_ypckbz", "s_ypckb", "s_yhprkmxb", "s_yhprkhzb", "s_yhpmcb",
        "s_yhpkcb", "s_yhpckmxb", "s_yhpckhzb", "s_ygkhb", "s_yclrkb", "s_yclmcb", "s_yclkcb", "s_yclckb",
        "s_spmcb", "s_sjgzb", "s_rczcb", "s_rcsrb", "s_khmcb", "s_gwdjb", "w_jsyb", "w_gysmcb", "s_zlsbmcb",
        "s_yprkmxb", "s_yprkb", "s_ypkcb", "s_ypckb", "s_xsdjb", "dd_hkb", "s_xsckb", "s_spmcb", "s_rczcb",
        "s_rcsrb", "s_khmcb", "s_fzb", "s_czb", "s_cphmb", "s_yprkb", "s_ypckb", "s_xsdjb", "s_spmcb",
        "s_rczcb", "s_rcsrb", "s_khmcb", "jf_dhmxb", "jf_khzlb", "jf_xhgmb",
        // vehicles, invoices, money movements
        "jf_xhgmb", "w_cljyxxb", "w_clxxb", "w_fpb", "w_gysmcb", "w_hchzb", "w_hcmxb", "w_hkb", "dd_hkb",
        "w_ksaddrb", "w_jsaddrb", "w_jsyb", "w_jyzmcb", "w_kczb", "w_khmcb",
        "w_kxxb", "w_pcb", "w_qtkzb", "w_spmcb", "w_wdclxxb",
        "w_wxcmcb", "w_wxhzb", "w_wxmxb", "w_yshzb", "w_ysmxb", "w_sfxmb",
        // statement tables
        "x_cwhzb", "x_cwmxb",
    };
    return list;
}

// With 77 entries in tables(), index 48 is the first jf_xhgmb, so 20 is shown after 49 deletes;
// index 76 is the last entry and gives 100. When the table list changes, these indexes must be
// moved with it.
const QList<QPair<int, int>> &stages()
{
    static const QList<QPair<int, int>> list = {{48, 20}, {57, 40}, {63, 60}, {68, 70}, {74, 99}, {76, 100}};
    return list;
}

void run(const std::function<void(int)> &progress)
{
    // Opened before the first delete, so that an exception from a later statement leaves the
    // function without reaching commit.
    TTransaction tx(dbhouse->adoacccon);
    TDataSet *q = dbhouse->qup;
    const QStringList &list = tables();
    for (int i = 0; i < list.size(); ++i) {
        // A table name cannot be bound as a query parameter, so it is joined into the text. The
        // names come from the fixed list above and must stay plain identifiers.
        Query::exec(q, "delete from " + list[i] + ' ');
        // The callback runs inside the open transaction, and 100 is reported just before the
        // commit. An empty callback, the default, is skipped.
        for (const auto &s : stages())
            if (s.first == i && progress)
                progress(s.second);
    }
    tx.commit();
}

} // namespace SystemInit

// ---------------------------------------------------------------- window

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormxtcsh::TFormxtcsh(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formxtcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    auto boldLabel = [&](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(bold);
        return l;
    };
    auto *buttonInit = new QPushButton(QStringLiteral("初始化"), this);
    buttonInit->setObjectName(QStringLiteral("spSkinButton1"));
    auto *buttonBack = new QPushButton(QStringLiteral("返回"), this);
    buttonBack->setObjectName(QStringLiteral("spSkinButton2"));
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    // The range matches the percentages in stages(), so run's positions can be passed to the bar
    // unchanged.
    pg1->setRange(0, 100);
    pg1->setValue(0);

    auto *text = new QVBoxLayout;
    text->addWidget(boldLabel(QStringLiteral("Label1"), QStringLiteral("注意：")));
    text->addWidget(boldLabel(QStringLiteral("Label2"), QStringLiteral("系统如果被初始化，则原有的")));
    text->addWidget(boldLabel(QStringLiteral("Label3"), QStringLiteral("数据将被清空，且不可恢复！")));
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonInit);
    buttons->addWidget(buttonBack);
    buttons->addStretch();
    auto *box = new QVBoxLayout;
    box->addLayout(top);
    box->addLayout(buttons);
    box->addWidget(pg1);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(box);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch(2);

    connect(buttonInit, &QPushButton::clicked, this, &TFormxtcsh::spSkinButton1Click);
    connect(buttonBack, &QPushButton::clicked, this, &TFormxtcsh::spSkinButton2Click);
}

void TFormxtcsh::spSkinButton1Click()
{
    if (!Msg::ask(QStringLiteral("您确定要初始化吗？")))
        return;
    pg1->setRange(0, 100);
    pg1->setValue(0);
    // The deletes run within this call, so the window and its bar still exist whenever the
    // callback uses them. The result is false when run did not complete.
    const bool done = guarded([this] { SystemInit::run([this](int p) { pg1->setValue(p); }); });
    if (!done) {
        pg1->setValue(0);
        return;  // nothing was emptied; the window stays open
    }
    // The bar stands at its end while the success is reported.
    Msg::show(QStringLiteral("数据清除成功！"));
    pg1->setValue(0);
    // Closing comes last because the window is set to delete itself on close.
    close();
}

void TFormxtcsh::spSkinButton2Click() { close(); }
