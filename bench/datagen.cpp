/*
 * Fills an empty business database with a pseudo-random trading history, in one transaction. The
 * registers (products, customers, materials, suppliers, drivers, staff, bricks) are drawn first,
 * written out and kept in memory. The day loop then picks from them to build documents, copying
 * codes, names and phones into the rows and adding quantities to running sums in the same structs.
 * Those sums become the stock rows at the end, so the three stages cannot change places. One
 * generator serves every draw: adding, dropping or moving a draw changes all the data after it.
 * Rows reach the database through the BulkWriter, whose finish() has to precede the commit.
 */
#include "datagen.h"
#include "bulkwriter.h"

#include "common/pinyin.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlError>
#include <QVector>
#include <cmath>
#include <random>
#include <stdexcept>

namespace BenchData {

namespace {

// ---------------------------------------------------------------- words

QStringList words(const char *utf8) { return QString::fromUtf8(utf8).split(' '); }

// The literal pieces are joined before the split, so each piece but the last ends in a blank.
// Without it the two words at the seam would become one entry; a doubled blank would add an empty
// one.
const QStringList Surnames = words(
    "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 "
    "于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 "
    "尹 薛 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 武 戴 莫 孔 向 汤");
const QStringList GivenChars = words(
    "伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 英 华 建 国 文 辉 林 红 玉 兰 波 斌 宇 浩 "
    "凯 鹏 飞 鑫 俊 峰 春 生 海 荣 发 光 德 福 长 水 根 金 龙");
const QStringList Places = words(
    "临川 东乡 南城 黎川 崇仁 宜黄 金溪 资溪 广昌 乐安 南丰 进贤 丰城 樟树 高安 新余 分宜 上高 万载 靖安 奉新 "
    "抚州 鹰潭 贵溪 余江");
const QStringList Brands = words(
    "鑫源 宏达 恒通 华兴 永盛 金鹏 兴旺 富民 盛达 昌隆 利华 天成 顺发 福泰 嘉禾 鸿运 新世纪 长江 红星 东方 "
    "振华 广厦 安居 泰和 联发 宏图 润丰 中天 百川 同心");
const QStringList CustomerKinds = words(
    "建筑工程有限公司 建材经营部 房地产开发有限公司 市政工程公司 园林绿化工程有限公司 水利工程队 装饰工程有限公司 "
    "路桥建设有限公司 建筑队 工程项目部");
const QStringList SupplierKinds = words(
    "水泥厂 砂石场 建材有限公司 化工有限公司 钢材经营部 粉煤灰供应站 矿业有限公司 物资公司");
const QStringList ProductBases = words(
    "标准砖 多孔砖 空心砌块 透水砖 植草砖 路沿石 护坡砖 水泥管 检查井盖 盲道砖 彩色地砖 挡土砖 仿古砖 广场砖 "
    "侧石 平石 排水沟盖板 预制板 水泥瓦 混凝土砌块");
const QStringList ProductVariants = words("红色 灰色 黄色 黑色 白色 彩色 普通 加厚 重型 轻型");
const QStringList ProductSizes = QStringList{
    "240*115*53", "240*115*90", "390*190*190", "390*240*190", "200*100*60", "200*100*80", "250*250*60",
    "300*300*60", "500*300*150", "1000*150*300", QString::fromUtf8("Φ300*2000"), QString::fromUtf8("Φ400*2000"),
    QString::fromUtf8("Φ600*2000"), QString::fromUtf8("Φ800*2000"), "600*600*50", "400*400*80"};
// Repeating a word is how it gets its weight: pick() draws by position, so the first unit comes up
// three times in ten.
const QStringList ProductUnits = words("块 块 块 根 米 套 个 平方米 立方米 吨");
const QStringList MaterialBases = words(
    "水泥 河砂 机制砂 石子 粉煤灰 矿粉 减水剂 早强剂 氧化铁红 氧化铁黄 氧化铁黑 钢筋 石粉 脱模剂 煤渣");
const QStringList MaterialSizes = QStringList{
    "P.O42.5", "P.C32.5", "P.O52.5", "5-10mm", "10-20mm", "10-31.5mm", QString::fromUtf8("Ⅰ级"),
    QString::fromUtf8("Ⅱ级"), "S95", QString::fromUtf8("Φ6"), QString::fromUtf8("Φ8"), QString::fromUtf8("Φ12"), ""};
const QStringList MaterialUnits = words("吨 吨 吨 方 公斤");
// The order matters. A sale with nothing paid takes the last entry, a sale with money paid takes
// one of the first four, so a new way of paying has to go before the last and the mid(0, 4) in the
// sales loop has to grow with it.
const QStringList Settlements = words("现金 转账 微信 支付宝 赊账");
// Both fee lists are also written to w_sfxmb, so each daily entry carries an item that exists
// there.
const QStringList FeeIncome = words("废料收入 租金收入 其他收入");
const QStringList FeeExpense = words("电费 水费 工资 设备维修费 餐费 办公用品 运杂费 税费 招待费 油费");
// The three summary lists are written to x_zyb as well as drawn for the journal rows, so a text
// added here turns up in both.
const QStringList ReceiptSummaries = words("收货款 结清欠款 部分货款 预收款 年终结算");
const QStringList PaymentSummaries = words("付货款 预付款 结清货款 部分货款");
const QStringList DriverSummaries = words("付运费 付吊装费 结清运费");
const QStringList Remarks = words("加急 客户自提 送货上门 月底结算 质量抽检 补货");
const QStringList PlateLetters = QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "L", "M"};

// ---------------------------------------------------------------- random choices

class Rng {
public:
    explicit Rng(quint64 seed) : m_gen(seed) {}
    // Both bounds are included and lo must not exceed hi. pick() relies on this: an empty list
    // would ask for 0 to -1, which the distribution does not allow, hence the minimum sizes given
    // to the registers.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    // The draw lies in [0, 1), so p = 0 never succeeds and p = 1 always does.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_gen) < p; }
    // Returns a reference into the list, not a copy; with a temporary list the result has to be
    // copied within the same expression.
    template <typename T>
    const T &pick(const QList<T> &list) { return list[uniform(0, int(list.size()) - 1)]; }
    // An amount in cents between the bounds, as the operator types it.
    double cents(int loCents, int hiCents) { return uniform(loCents, hiCents) / 100.0; }

private:
    // The engine's sequence is fixed by the C++ standard, but the distributions built on it are
    // not, so the same seed may give other data with another standard library.
    std::mt19937_64 m_gen;
};

// One surname and one or two given characters, the second in 60 percent of cases. Names may
// repeat, so nothing can be looked up by name alone.
QString personName(Rng &r)
{
    QString n = r.pick(Surnames) + r.pick(GivenChars);
    if (r.chance(0.6))
        n += r.pick(GivenChars);
    return n;
}

// Eleven digits: a 1, two digits from 30 to 89 and eight more. The lower bounds keep both parts at
// full width without padding.
QString phone(Rng &r)
{
    return QStringLiteral("1%1%2").arg(r.uniform(30, 89)).arg(r.uniform(10000000, 99999999));
}

// Pads to at least four digits: L and 7 give L0007. From 10000 on the code simply grows longer.
QString code(const QString &letter, int n) { return letter + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// A number as the window shows it and reads it back (what a save stores as a total).
double shown(double v)
{
    double out = 0;
    ParseDecimal(FormatGeneral(v), &out);
    return out;
}

// Rounds to the nearest count, then lifts it to the minimum. At scale 0.01 a full 3000 gives 30,
// while a full 300 gives 3 and is raised to its least of 10. The minimum has to stay above zero
// for lists that are picked from later.
int scaled(double scale, int full, int least) { return qMax(least, int(std::lround(full * scale))); }

// ---------------------------------------------------------------- registers

struct Product {
    // A product as its documents quote it. The address of an entry is held while lines are
    // written, and the vector is not resized after it is filled.
    QString code, name, gg, unit;
    int priceLo, priceHi;   // cents
    // Sums of the quantities on order lines and on sales lines; they become rksl and cksl of the
    // product's stock row.
    double produced = 0, sold = 0;
};
// Phone and address are kept because the sales header stores its own copy of them.
struct Customer {
    QString code, name, contact, phone, address;
};
struct Material {
    QString code, name, gg, unit;
    // In cents, like the product prices.
    int priceLo, priceHi;
    // Sum of the purchase quantities, written as rksl once all days are done.
    double purchased = 0;
    // Sum of the quantities handed out, written as cksl.
    double issued = 0;
};
// Suppliers, hauliers and crane drivers share this shape and one table, told apart by kind. For a
// haulier the code is the plate number, which the documents store as cphm.
struct Party {
    QString code, name, phone, address, kind;
};

// Document numbers of one day: the series' own sequence per operator.
class DayNumbers {
public:
    // Has to run before the first next() of each day. Clearing the counters starts every series at
    // 1 again, and the day inside the number keeps it apart from the same count on another day.
    void reset(const QDate &day)
    {
        m_day = day.toString(QStringLiteral("yyMMdd"));
        m_next.clear();
    }
    // Joins prefix, day, operator id and padded count: the third sale of operator 02 gets CK, the
    // six digits of the day, 02 and 0003. The digits are a minimum width, not a limit.
    QString next(const QString &prefix, const QString &operatorId, int digits)
    {
        const QString stem = prefix + m_day + operatorId;
        // A stem not seen today is inserted with 0, so its first number is 1. Callers that use the
        // same prefix for one operator share the counter and cannot get the same number.
        const int n = ++m_next[stem];
        return stem + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
    }

private:
    QString m_day;
    QHash<QString, int> m_next;
};

// Spreads a total evenly over the days: the count of day d.
int perDay(qint64 total, int days, int d) { return int(total * (d + 1) / days - total * d / days); }

// Refuses to run if one of these tables holds a row. Tables the setup may have filled, such as
// userk with its admin, are not looked at. Throws DbError when a query fails and runtime_error
// when rows are found.
void checkEmpty(TConnection &conn)
{
    for (const char *t : {"s_yhpmcb", "s_khmcb", "s_yhprkhzb", "s_yhpckhzb", "s_yclrkb", "s_yclckb", "dd_hkb", "s_yprkhzb"}) {
        QSqlQuery q(conn.database());
        // next() moves onto the single result row, without which value(0) could not be read; it is
        // skipped when exec() has failed.
        if (!q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) || !q.next())
            throw DbError(q.lastError().text());
        if (q.value(0).toLongLong() > 0)
            throw std::runtime_error(QStringLiteral("The database holds rows in %1 already: the generator fills a "
                                                    "database fresh from the setup.")
                                         .arg(QLatin1String(t))
                                         .toStdString());
    }
}

} // namespace

// The users the documents are spread over. The id becomes part of every document number and the
// name is stored as czy. The list is built at the first call and shared, so references to its
// entries stay valid for the whole run.
const QList<Operator> &Operators()
{
    static const QList<Operator> ops{{"admin", "admin", "01"},
                                     {"zhangl", QString::fromUtf8("张丽"), "02"},
                                     {"wangq", QString::fromUtf8("王强"), "03"},
                                     {"lina", QString::fromUtf8("李娜"), "04"}};
    return ops;
}

// Months win over years when they are above zero. The added day makes the span end with lastDay
// and not count its counterpart twice: one year back from 31 December begins on 1 January.
// addMonths() falls back to the month's end, so one month back from 31 March also begins on 1
// March.
QDate FirstDay(const Options &o)
{
    return (o.months > 0 ? o.lastDay.addMonths(-o.months) : o.lastDay.addYears(-o.years)).addDays(1);
}

// Returns the number of rows written per table. Throws if the database is not empty or a statement
// fails. Up to the commit everything belongs to one transaction; the statistics step comes after
// it.
Counts Generate(TConnection &conn, const Options &o, const std::function<void(const QString &)> &progress)
{
    // progress may be left empty; calling an empty std::function would throw.
    auto say = [&](const QString &s) {
        if (progress)
            progress(s);
    };
    checkEmpty(conn);
    Rng r(o.seed);
    const QDate first = FirstDay(o);
    // daysTo() gives the distance, so one is added to count both the first and the last day.
    const int days = int(first.daysTo(o.lastDay)) + 1;
    const double s = o.scale;

    // Declared before the writer, so the writer is destroyed first, while the transaction object
    // still exists.
    TTransaction tx(conn);
    std::unique_ptr<BulkWriter> w = MakeBulkWriter(conn);

    // ---- operators (the built-in admin comes with the seed)
    {
        BulkTable *t = w->table("userk", {"dm", "loginuser", "pd", "grant1", "userid", "yfjejx", "ckmc"});
        for (const Operator &op : Operators()) {
            // Its row is there from the setup and must not be inserted twice. admin still stays in
            // Operators(), so documents are entered under that name too.
            if (op.code == QLatin1String("admin"))
                continue;
            // Values go by position: one call for each column named in table(), in that order,
            // then endRow(). This holds for every row below, so a column added to a list needs its
            // call at the same place in each row.
            t->text(op.code); t->text(op.name); t->null(); t->null(); t->text(op.id); t->integer(1); t->text("");
            t->endRow();
        }
    }

    // ---- registers
    say(QStringLiteral("registers"));
    // 3000 products at scale 1 and never fewer than 20.
    QVector<Product> products(scaled(s, 3000, 20));
    {
        BulkTable *t = w->table("s_yhpmcb", {"yhbh", "yhmc", "yhgg", "dw", "bzsm"});
        for (int i = 0; i < products.size(); ++i) {
            Product &p = products[i];
            p.code = code("L", i + 1);
            p.name = r.pick(ProductVariants) + r.pick(ProductBases);
            p.gg = r.pick(ProductSizes);
            p.unit = r.pick(ProductUnits);
            p.priceLo = r.uniform(30, 2000);
            // The span may be 0; both bounds are then equal, which uniform() accepts, and the
            // product has one fixed price.
            p.priceHi = p.priceLo + r.uniform(0, 3000);
            t->text(p.code); t->text(p.name); t->text(p.gg); t->text(p.unit);
            t->text(r.chance(0.1) ? r.pick(Remarks) : QString(""));
            t->endRow();
        }
    }
    QVector<Customer> customers(scaled(s, 2000, 20));
    {
        BulkTable *t = w->table("s_khmcb", {"khbh", "khmc", "lxr", "lxdh", "khdz", "bzsm", "ye", "zczje"});
        for (int i = 0; i < customers.size(); ++i) {
            Customer &c = customers[i];
            c.code = code("K", i + 1);
            // Seven in ten are firms made of place, brand and kind; the others are private
            // persons.
            c.name = r.chance(0.7) ? r.pick(Places) + r.pick(Brands) + r.pick(CustomerKinds) : personName(r);
            c.contact = personName(r);
            c.phone = phone(r);
            c.address = r.pick(Places) + QString::fromUtf8("%1路%2号").arg(r.pick(Brands)).arg(r.uniform(1, 300));
            t->text(c.code); t->text(c.name); t->text(c.contact); t->text(c.phone); t->text(c.address);
            t->text(""); t->real(0); t->real(0);
            t->endRow();
        }
    }
    QVector<Material> materials(scaled(s, 300, 10));
    {
        BulkTable *t = w->table("s_yclmcb", {"clbh", "clmc", "clgg", "dw", "bzsm"});
        for (int i = 0; i < materials.size(); ++i) {
            Material &m = materials[i];
            // Materials use the letter L just as products do, so L0001 exists in both registers. A
            // code identifies an entry only together with its table.
            m.code = code("L", i + 1);
            m.name = r.pick(MaterialBases);
            m.gg = r.pick(MaterialSizes);
            m.unit = r.pick(MaterialUnits);
            // From 50.00 to 400.00, with an upper price at most 200.00 above it.
            m.priceLo = r.uniform(5000, 40000);
            m.priceHi = m.priceLo + r.uniform(0, 20000);
            t->text(m.code); t->text(m.name); t->text(m.gg); t->text(m.unit); t->text("");
            t->endRow();
        }
    }
    // The minimums keep all three lists usable for picking at the smallest scale.
    QVector<Party> suppliers(scaled(s, 200, 5)), drivers(scaled(s, 60, 4)), cranes(scaled(s, 20, 2));
    {
        BulkTable *t = w->table("w_gysmcb", {"gysbh", "gysmc", "pyzjh", "lxr", "lxdh", "addr", "bzsm", "lx"});
        // Used only to see whether a plate is taken; the stored index is not read.
        QHash<QString, int> plates;
        // Writes one row of the shared table. Only a supplier gets initials and a contact person,
        // and that contact is drawn here and not kept, so suppliers use more draws than drivers
        // do.
        auto party = [&](Party &p, bool supplier) {
            t->text(p.code); t->text(p.name);
            t->text(supplier ? PinyinInitials(p.name) : QString(""));
            t->text(supplier ? personName(r) : QString(""));
            t->text(p.phone); t->text(p.address); t->text(""); t->text(p.kind);
            t->endRow();
        };
        for (int i = 0; i < suppliers.size(); ++i) {
            Party &p = suppliers[i];
            // A braced list is evaluated from left to right, so the name is drawn before the phone
            // and the phone before the address.
            p = {code("G", i + 1), r.pick(Places) + r.pick(Brands) + r.pick(SupplierKinds), phone(r),
                 r.pick(Places) + QString::fromUtf8("工业园%1号").arg(r.uniform(1, 99)), QString::fromUtf8("供货商")};
            party(p, true);
        }
        for (int i = 0; i < drivers.size(); ++i) {
            Party &p = drivers[i];
            QString plate;
            // Draws again until the plate is new, because it serves as the driver's code. Twelve
            // letters with 90000 numbers each give 1080000 plates, so at full scale, with 60
            // drivers, a repeat is rare.
            do
                plate = QString::fromUtf8("赣") + r.pick(PlateLetters) + QString::number(r.uniform(10000, 99999));
            while (plates.contains(plate));
            plates.insert(plate, i);
            p = {plate, personName(r), phone(r), r.pick(Places), QString::fromUtf8("运输司机")};
            party(p, false);
        }
        for (int i = 0; i < cranes.size(); ++i) {
            Party &p = cranes[i];
            p = {code("S", i + 1), personName(r), phone(r), r.pick(Places), QString::fromUtf8("吊车司机")};
            party(p, false);
        }
    }
    {
        BulkTable *t = w->table("s_fzbz", {"bz", "nr"});
        for (const QString &m : Settlements) {
            t->text(QString::fromUtf8("结算方式")); t->text(m); t->endRow();
        }
        BulkTable *f = w->table("w_sfxmb", {"xmmc"});
        for (const QString &m : FeeIncome + FeeExpense) {
            f->text(m); f->endRow();
        }
        BulkTable *z = w->table("x_zyb", {"zymc"});
        // The first entry is the summary that the sales loop gives to its own receipts; the others
        // belong to the journal entries.
        for (const QString &m : QString::fromUtf8("销售收款").split(' ') + ReceiptSummaries + PaymentSummaries + DriverSummaries) {
            z->text(m); z->endRow();
        }
    }
    // Holds names only. The employee's code follows from the position, Y0001 for index 0, and the
    // brick lines build it again that way, so the order must not change.
    QStringList staff;
    {
        BulkTable *t = w->table("jf_ygb", {"ygbh", "ygxm", "pyzjh", "lxr", "lxdh", "rzdrq", "zw", "jbgz", "bzsm"});
        const int n = scaled(s, 30, 3);
        for (int i = 0; i < n; ++i) {
            const QString name = personName(r);
            staff << name;
            t->text(code("Y", i + 1)); t->text(name); t->text(PinyinInitials(name)); t->text(""); t->text(phone(r));
            // A day in the first half of the history. Documents may still name an employee before
            // this day, since the later draws do not look at it.
            t->date(first.addDays(r.uniform(0, days / 2)));
            t->text(r.chance(0.2) ? QString::fromUtf8("班长") : QString::fromUtf8("工人"));
            t->real(r.uniform(2500, 6000)); t->text("");
            t->endRow();
        }
    }

    // Brick products with their stock rows, the teams and the positions of the brick works.
    struct Brick {
        // received sums the receipt lines of this brick for its stock row.
        QString code, name, gg, unit;
        double received = 0;
    };
    QList<Brick> bricks;
    QStringList teams;
    // Position and piece rate; the brick lines multiply the rate by the quantity.
    QList<QPair<QString, double>> positions;
    {
        BulkTable *t = w->table("s_spmcb", {"spbh", "spmc", "xhgg", "dw", "pyzjh", "jhdj", "bzsm"});
        const QStringList names = words("标准砖 多孔砖 空心砖 路面砖 植草砖 透水砖 盲道砖 护坡砖");
        const QStringList sizes = words("240x115x53 240x115x90 390x190x190 200x100x60 250x250x60 300x300x80");
        const int n = scaled(s, 60, 6);
        for (int i = 0; i < n; ++i) {
            // Name and size follow from the index, without a draw. The name returns every eight
            // bricks, and the added round number shifts the size: i = 0 takes size 0, i = 8 takes
            // (1 + 8) % 6 = 3. Pairs do come back (i = 16 matches i = 0), so only the code
            // identifies a brick.
            Brick b{code("C", i + 1), names[i % names.size()], sizes[(i / names.size() + i) % sizes.size()],
                    QString::fromUtf8("块")};
            bricks << b;
            t->text(b.code); t->text(b.name); t->text(b.gg); t->text(b.unit); t->text(PinyinInitials(b.name));
            t->real(r.cents(30, 300)); t->text("");
            t->endRow();
        }
        // The second use of s_fzbz, this time for the teams; the row counts at the end are added
        // up by table name for this reason.
        BulkTable *f = w->table("s_fzbz", {"bz", "nr"});
        for (const QString &team : words("一班 二班 三班 夜班")) {
            teams << team;
            f->text(QString::fromUtf8("班组名称")); f->text(team); f->endRow();
        }
        BulkTable *g = w->table("s_gwdjb", {"gwmc", "dj"});
        const QStringList posts = words("成型 码垛 搬运 养护");
        for (int i = 0; i < posts.size(); ++i) {
            // Gives 0.02, 0.03, 0.04 and 0.05 for the four positions.
            positions << qMakePair(posts[i], 0.02 + 0.01 * i);
            g->text(posts[i]); g->real(positions.last().second); g->endRow();
        }
    }

    // ---- documents, day by day
    BulkTable *rkhz = w->table("s_yhprkhzb", {"djh", "drq", "cgfs", "je", "bzsm", "czy", "khbh", "khmc"});
    // All document tables are begun before the loop, because one document writes to several of
    // them in turn. The writer owns the objects; these pointers are good for as long as it lives.
    BulkTable *rkmx = w->table("s_yhprkmxb", {"djh", "drq", "yhpmc", "yhpgg", "yhpbh", "dw", "dj", "sl", "je", "bzsm",
                                              "khbh", "khmc"});
    BulkTable *ckhz = w->table("s_yhpckhzb", {"djh", "drq", "lyr", "sl", "bzsm", "khbh", "khmc", "lxdh", "khdz",
                                              "cphm", "sjxm", "sjdh", "sjlxdz", "sjyfje", "khyfje", "dzsjxm", "dzje",
                                              "qtje", "zxsje", "hjje", "yhje", "ysje", "ssje", "jsfs", "sjdjh", "czy"});
    BulkTable *ckmx = w->table("s_yhpckmxb", {"djh", "drq", "yhpmc", "yhpgg", "yhpbh", "dw", "sl", "bzsm", "lyr", "dj",
                                              "je", "khbh", "khmc"});
    // Filled from two sides: sales add a row per driver or crane, purchases one row each. The
    // columns they leave null differ.
    BulkTable *freight = w->table("s_sjgzb", {"djh", "drq", "cphm", "sjxm", "gysbh", "gysmc", "yclbh", "yclmc", "yclgg",
                                              "dw", "sl", "ysdj", "ysje", "lx", "bzsm"});
    BulkTable *money = w->table("dd_hkb", {"zddh", "sgdh", "qkdh", "zy", "hkje", "djrq", "czy", "lxdh", "khmc", "bz",
                                           "bzsm", "khbh", "skfs", "sjlx", "xh"});
    BulkTable *purchase = w->table("s_yclrkb", {"djh", "drq", "cgr", "gysbh", "gysmc", "yclbh", "yclmc", "yclgg", "dw",
                                                "sl", "dj", "je", "cphm", "sjxm", "ysdj", "ysje", "czy", "bzsm"});
    BulkTable *issue = w->table("s_yclckb", {"djh", "drq", "syr", "yclbh", "yclmc", "yclgg", "dw", "sl", "czy", "bzsm"});
    BulkTable *daily = w->table("s_rczcb", {"djh", "drq", "fymc", "zy", "je", "jbr", "czy", "bzsm", "lx"});
    BulkTable *yprkhz = w->table("s_yprkhzb", {"djh", "drq", "bzmc", "sl", "bzsm"});
    BulkTable *yprkmx = w->table("s_yprkmxb", {"djh", "drq", "spbh", "spmc", "xhgg", "dw", "sl", "ygbh", "ygxm", "gzgw",
                                               "gj", "gzje", "bzsm", "czy", "nf", "yf", "bzmc"});

    // The documents of ten years at this scale, spread over the history's days: a shorter
    // history holds its share of them (the registers stay whole).
    const double tenYears = double(o.lastDay.addYears(-10).daysTo(o.lastDay));
    // Only a span given in months is cut down: 12 months are about a tenth of ten years, so 100000
    // orders become about 10000 at scale 1. A span given in years takes the scale as it is,
    // however many years it has.
    const double sd = o.months > 0 ? s * days / tenYears : s;
    // The minimum makes every kind of document occur even at a tiny scale. perDay() later takes
    // differences of rounded-down running totals, so the days add up to exactly this number: 10
    // over 4 days gives 2, 3, 2, 3. With fewer documents than days, some days get none.
    const qint64 nOrders = qMax<qint64>(10, std::llround(100000 * sd));
    const qint64 nSales = qMax<qint64>(10, std::llround(500000 * sd));
    const qint64 nPurchases = qMax<qint64>(5, std::llround(50000 * sd));
    const qint64 nIssues = qMax<qint64>(5, std::llround(30000 * sd));
    const qint64 nReceipts = qMax<qint64>(5, std::llround(60000 * sd));
    const qint64 nPayments = qMax<qint64>(5, std::llround(30000 * sd));
    const qint64 nDriverPayments = qMax<qint64>(5, std::llround(20000 * sd));
    const qint64 nDaily = qMax<qint64>(5, std::llround(36500 * sd));
    const qint64 nBrickReceipts = qMax<qint64>(5, std::llround(20000 * sd));

    // One money movement: the thirteen columns, the driver category (dash: null) and xh.
    auto movement = [&](const QString &zddh, const QString &qkdh, const QString &zy, double hkje, const QDate &day,
                        const Operator &op, const QString &lxdh, const QString &khmc, const QString &bz,
                        const QString &bzsm, const QString &khbh, const QString &skfs, const QString *sjlx, int xh) {
        money->text(zddh); money->text(""); money->text(qkdh); money->text(zy); money->real(hkje); money->date(day);
        money->text(op.name); money->text(lxdh); money->text(khmc); money->text(bz); money->text(bzsm);
        money->text(khbh); money->text(skfs);
        // Three cases: no pointer writes null (money from customers), a pointer to an empty text
        // writes that text (suppliers), and a pointer to a party's kind writes the driver
        // category.
        if (sjlx)
            money->text(*sjlx);
        else
            money->null();
        // 0 stands for null. Only the receipt written along with a sale passes 1.
        if (xh > 0)
            money->integer(xh);
        else
            money->null();
        money->endRow();
    };

    DayNumbers numbers;
    const QString receiptKind = QString::fromUtf8("应收款"), paymentKind = QString::fromUtf8("应付款");
    const QString transportKind = QString::fromUtf8("运输司机"), craneKind = QString::fromUtf8("吊车司机");
    // A named variable and not a literal, because the supplier payments pass its address as the
    // category.
    const QString empty = QStringLiteral("");
    for (int d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        // Before any document of the day, or the numbers would carry the previous day's date.
        numbers.reset(day);
        // Reports every 365 days counted from the first day, not at New Year.
        if (d % 365 == 0)
            say(QStringLiteral("documents of %1").arg(day.toString(QStringLiteral("yyyy"))));

        // Production orders: the lines, then the header; the stock rows take each line.
        for (int k = perDay(nOrders, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const Customer &c = customers[r.uniform(0, int(customers.size()) - 1)];
            // Taken before the lines, since they carry the number and are written ahead of the
            // header.
            const QString djh = numbers.next("RK", op.id, 4);
            const int lines = r.uniform(1, 9);
            double sum = 0;
            for (int l = 0; l < lines; ++l) {
                Product &p = products[r.uniform(0, int(products.size()) - 1)];
                // One line in ten gets half a unit, so that quantities with a fraction occur too.
                const double sl = r.chance(0.1) ? r.uniform(10, 2000) + 0.5 : r.uniform(10, 3000);
                const double dj = r.cents(p.priceLo, p.priceHi);
                // The line keeps the plain product. Only the header's total goes through shown(),
                // after all lines are added.
                const double je = sl * dj;
                sum += je;
                // Added line by line, also when a product comes up twice in one order, so the
                // stock row equals the sum of the lines.
                p.produced += sl;
                rkmx->text(djh); rkmx->date(day); rkmx->text(p.name); rkmx->text(p.gg); rkmx->text(p.code);
                rkmx->text(p.unit); rkmx->real(dj); rkmx->real(sl); rkmx->real(je);
                rkmx->text(r.chance(0.05) ? r.pick(Remarks) : empty); rkmx->text(c.code); rkmx->text(c.name);
                rkmx->endRow();
            }
            rkhz->text(djh); rkhz->date(day); rkhz->text(empty); rkhz->real(shown(sum));
            rkhz->text(r.chance(0.08) ? r.pick(Remarks) : empty); rkhz->text(op.name); rkhz->text(c.code);
            rkhz->text(c.name);
            rkhz->endRow();
        }

        // Sales out of stock: lines, header, the drivers' freight rows and the receipt.
        for (int k = perDay(nSales, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const Customer &c = customers[r.uniform(0, int(customers.size()) - 1)];
            const QString djh = numbers.next("CK", op.id, 4);
            const int lines = r.uniform(1, 3);
            double sumSl = 0, sumJe = 0;
            // Product names, each followed by a semicolon; the freight rows store this text as
            // yclmc.
            QString names;
            for (int l = 0; l < lines; ++l) {
                Product &p = products[r.uniform(0, int(products.size()) - 1)];
                const double sl = r.uniform(5, 2000);
                const double dj = r.cents(p.priceLo, p.priceHi);
                const double je = sl * dj;
                sumSl += sl;
                sumJe += je;
                // Sales are drawn without looking at what was produced, so a product may have more
                // sold than produced.
                p.sold += sl;
                names += p.name + QLatin1Char(';');
                ckmx->text(djh); ckmx->date(day); ckmx->text(p.name); ckmx->text(p.gg); ckmx->text(p.code);
                ckmx->text(p.unit); ckmx->real(sl); ckmx->text(empty); ckmx->text(empty); ckmx->real(dj);
                ckmx->real(je); ckmx->text(c.code); ckmx->text(c.name);
                ckmx->endRow();
            }
            // Driver and crane are drawn independently: a sale may have both, one or neither. A
            // null pointer means none and leads to empty columns and a fee of 0 below.
            const Party *driver = r.chance(0.8) ? &drivers[r.uniform(0, int(drivers.size()) - 1)] : nullptr;
            const Party *crane = r.chance(0.15) ? &cranes[r.uniform(0, int(cranes.size()) - 1)] : nullptr;
            const double sjyfje = driver ? r.uniform(5, 60) * 10.0 : 0;
            // What the customer is charged for haulage: the driver's whole fee in seven of ten
            // hauled sales, otherwise nothing. Without a driver the second draw does not take
            // place.
            const double khyfje = driver && r.chance(0.7) ? sjyfje : 0;
            const double dzje = crane ? r.uniform(10, 80) * 10.0 : 0;
            const double qtje = r.chance(0.05) ? r.uniform(1, 20) * 10.0 : 0;
            // Example: goods 1234.5 and haulage 200 make hjje 1434.5. A 3 percent discount is cut
            // to whole units, 43, which leaves ysje 1391.5, and half of that paid is 695. The
            // total contains khyfje, the customer's share, and not sjyfje, the driver's fee.
            const double zxsje = shown(sumJe);
            const double hjje = shown(khyfje + qtje + zxsje + dzje);
            const double yhje = r.chance(0.1) ? std::floor(hjje * r.uniform(1, 5) / 100.0) : 0;
            const double ysje = shown(hjje - yhje);
            // 0 to 5 pays in full, 6 and 7 pay half cut to whole units, 8 and 9 pay nothing.
            const int paid = r.uniform(0, 9);
            const double ssje = paid < 6 ? ysje : (paid < 8 ? std::floor(ysje / 2) : 0);
            // Tests the amount and not the draw, because half of a sum below 2 is cut to 0 and
            // then counts as unpaid as well. The exact comparison works, since an unpaid amount is
            // a plain 0 or the result of floor().
            const QString jsfs = ssje == 0 ? Settlements.last() : r.pick(Settlements.mid(0, 4));
            ckhz->text(djh); ckhz->date(day); ckhz->text(empty); ckhz->real(shown(sumSl));
            ckhz->text(r.chance(0.08) ? r.pick(Remarks) : empty); ckhz->text(c.code); ckhz->text(c.name);
            ckhz->text(c.phone); ckhz->text(c.address);
            ckhz->text(driver ? driver->code : empty); ckhz->text(driver ? driver->name : empty);
            ckhz->text(driver ? driver->phone : empty); ckhz->text(driver ? driver->address : empty);
            ckhz->real(sjyfje); ckhz->real(khyfje); ckhz->text(crane ? crane->name : empty); ckhz->real(dzje);
            ckhz->real(qtje); ckhz->real(zxsje); ckhz->real(hjje); ckhz->real(yhje); ckhz->real(ysje);
            ckhz->real(ssje); ckhz->text(jsfs); ckhz->text(empty); ckhz->text(op.name);
            ckhz->endRow();
            // The parameter ysje hides the sale's own ysje: here it is the fee owed to the driver
            // or crane. Supplier, material code, unit, quantity and rate have no meaning for a
            // sale and stay null.
            auto freightRow = [&](const QString &cphm, const QString &sjxm, double ysje, const QString &lx) {
                freight->text(djh); freight->date(day); freight->text(cphm); freight->text(sjxm);
                freight->null(); freight->null(); freight->null();
                freight->text(names);
                freight->null(); freight->null(); freight->null(); freight->null();
                freight->real(ysje); freight->text(lx); freight->text(empty);
                freight->endRow();
            };
            // Uses the driver's fee even when the customer was charged nothing for it, so the
            // haulier is owed the money either way.
            if (driver && sjyfje != 0)
                freightRow(driver->code, driver->name, sjyfje, transportKind);
            if (crane && dzje != 0)
                freightRow(crane->code, crane->name, dzje, craneKind);
            // An unpaid sale leaves no money row. The receipt has a CW number of its own and
            // points back to the sale through qkdh.
            if (ssje != 0)
                movement(numbers.next("CW", op.id, 5), djh, QString::fromUtf8("销售收款"), ssje, day, op, c.phone,
                         c.name, receiptKind, QString::fromUtf8("收货款"), c.code, jsfs, nullptr, 1);
        }

        // Raw-material purchases: the purchase row and its freight row.
        for (int k = perDay(nPurchases, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const Party &g = suppliers[r.uniform(0, int(suppliers.size()) - 1)];
            Material &m = materials[r.uniform(0, int(materials.size()) - 1)];
            const Party *driver = r.chance(0.6) ? &drivers[r.uniform(0, int(drivers.size()) - 1)] : nullptr;
            const QString djh = numbers.next("YR", op.id, 4);
            // cents() serves here for a quantity with two decimals, 5.00 to 60.00.
            const double sl = r.cents(500, 6000);
            const double dj = r.cents(m.priceLo, m.priceHi);
            const double je = sl * dj;
            // A rate per unit of material: 20 units at 30 make a freight of 600. Without a driver
            // both rate and amount are 0.
            const double ysdj = driver ? r.uniform(10, 60) : 0;
            const double ysje = sl * ysdj;
            m.purchased += sl;
            purchase->text(djh); purchase->date(day); purchase->text(empty); purchase->text(g.code);
            purchase->text(g.name); purchase->text(m.code); purchase->text(m.name); purchase->text(m.gg);
            purchase->text(m.unit); purchase->real(sl); purchase->real(dj); purchase->real(je);
            purchase->text(driver ? driver->code : empty); purchase->text(driver ? driver->name : empty);
            purchase->real(ysdj); purchase->real(ysje); purchase->text(op.name);
            purchase->text(r.chance(0.05) ? r.pick(Remarks) : empty);
            purchase->endRow();
            // Written for every purchase, also without a driver, when plate and name are empty and
            // the amounts 0. Unlike the rows of a sale it names supplier and material and leaves
            // lx null.
            freight->text(djh); freight->date(day); freight->text(driver ? driver->code : empty);
            freight->text(driver ? driver->name : empty); freight->text(g.code); freight->text(g.name);
            freight->text(m.code); freight->text(m.name); freight->text(m.gg); freight->text(m.unit);
            freight->real(sl); freight->real(ysdj); freight->real(ysje); freight->null(); freight->null();
            freight->endRow();
        }
        // Brick receipts: a team's lines (product, employee, position and piece rate), then
        // the header with the quantity the window totals; the stock rows take each line.
        for (int k = perDay(nBrickReceipts, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            // The same RK series as the production orders. The day's counter runs on from them, so
            // the two kinds never share a number.
            const QString djh = numbers.next("RK", op.id, 4);
            const QString team = r.pick(teams);
            const int lines = r.uniform(1, 8);
            double sum = 0;
            for (int l = 0; l < lines; ++l) {
                Brick &b = bricks[r.uniform(0, int(bricks.size()) - 1)];
                // One index serves for both the employee's code and name, which keeps the two
                // matching.
                const int e = r.uniform(0, int(staff.size()) - 1);
                const QPair<QString, double> &post = r.pick(positions);
                const double sl = r.uniform(100, 5000);
                sum += sl;
                b.received += sl;
                yprkmx->text(djh); yprkmx->date(day); yprkmx->text(b.code); yprkmx->text(b.name); yprkmx->text(b.gg);
                yprkmx->text(b.unit); yprkmx->real(sl); yprkmx->text(code("Y", e + 1)); yprkmx->text(staff[e]);
                // The wage is quantity times piece rate: 1000 pieces at 0.03 give 30.
                yprkmx->text(post.first); yprkmx->real(post.second); yprkmx->real(sl * post.second);
                yprkmx->text(empty); yprkmx->text(op.name); yprkmx->integer(day.year()); yprkmx->integer(day.month());
                yprkmx->text(team);
                yprkmx->endRow();
            }
            yprkhz->text(djh); yprkhz->date(day); yprkhz->text(team); yprkhz->real(shown(sum));
            yprkhz->text(r.chance(0.05) ? r.pick(Remarks) : empty);
            yprkhz->endRow();
        }

        // Raw materials handed out to the staff.
        for (int k = perDay(nIssues, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            Material &m = materials[r.uniform(0, int(materials.size()) - 1)];
            // 1.00 to 30.00 units, drawn without regard to what has been purchased so far.
            const double sl = r.cents(100, 3000);
            m.issued += sl;
            issue->text(numbers.next("YC", op.id, 4)); issue->date(day); issue->text(r.pick(staff));
            issue->text(m.code); issue->text(m.name); issue->text(m.gg); issue->text(m.unit); issue->real(sl);
            issue->text(op.name); issue->text(r.chance(0.05) ? r.pick(Remarks) : empty);
            issue->endRow();
        }

        // Receipts and payments entered in the journals.
        for (int k = perDay(nReceipts, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const Customer &c = customers[r.uniform(0, int(customers.size()) - 1)];
            // Tied to no sale, so qkdh is empty and xh null. It takes its number from the CW
            // series that the day's sales receipts have already used.
            movement(numbers.next("CW", op.id, 5), empty, r.pick(ReceiptSummaries), r.uniform(10, 2000) * 10.0, day,
                     op, empty, c.name, receiptKind, empty, c.code, empty, nullptr, 0);
        }
        for (int k = perDay(nPayments, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const Party &g = suppliers[r.uniform(0, int(suppliers.size()) - 1)];
            // Supplier payments differ from customer receipts by the kind and by the category, an
            // empty text instead of null.
            movement(numbers.next("CW", op.id, 5), empty, r.pick(PaymentSummaries), r.uniform(50, 5000) * 10.0, day,
                     op, empty, g.name, paymentKind, empty, g.code, empty, &empty, 0);
        }
        for (int k = perDay(nDriverPayments, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            const bool isCrane = r.chance(0.2);
            // Both branches name a list entry, so p refers to the entry itself, and the address of
            // its kind stays valid during the call.
            const Party &p = isCrane ? cranes[r.uniform(0, int(cranes.size()) - 1)]
                                     : drivers[r.uniform(0, int(drivers.size()) - 1)];
            movement(numbers.next("CW", op.id, 5), empty, r.pick(DriverSummaries), r.uniform(20, 500) * 10.0, day, op,
                     empty, p.name, paymentKind, empty, p.code, empty, &p.kind, 0);
        }

        // Daily other income and expense.
        for (int k = perDay(nDaily, days, d); k > 0; --k) {
            const Operator &op = r.pick(Operators());
            // Decides both the list the item comes from and the closing lx text, which have to
            // agree.
            const bool income = r.chance(0.15);
            daily->text(numbers.next("ZC", op.id, 4)); daily->date(day);
            daily->text(income ? r.pick(FeeIncome) : r.pick(FeeExpense));
            daily->text(r.chance(0.5) ? r.pick(Remarks) : empty); daily->real(r.cents(1000, 500000));
            daily->text(r.pick(staff)); daily->text(op.name); daily->text(empty);
            daily->text(income ? QString::fromUtf8("收入") : QString::fromUtf8("支出"));
            daily->endRow();
        }
    }

    // ---- stock totals: one row per register entry, the sums of its documents
    say(QStringLiteral("stock totals"));
    {
        // Comes after the last day because a row cannot be changed once written. Each register
        // entry gets one, even without any document. kcsl goes in as 0 and not as the difference
        // of the two sums.
        BulkTable *t = w->table("s_yhpkcb", {"yhpbh", "yhpmc", "yhpgg", "dw", "rksl", "cksl", "kcsl"});
        for (const Product &p : products) {
            t->text(p.code); t->text(p.name); t->text(p.gg); t->text(p.unit); t->real(p.produced); t->real(p.sold);
            t->real(0);
            t->endRow();
        }
        // No document here takes bricks out of stock, so only rksl carries a sum.
        BulkTable *b = w->table("s_ypkcb", {"spbh", "spmc", "xhgg", "dw", "rksl", "kpsl", "cksl", "kcsl"});
        for (const Brick &x : bricks) {
            b->text(x.code); b->text(x.name); b->text(x.gg); b->text(x.unit); b->real(x.received); b->real(0);
            b->real(0); b->real(0);
            b->endRow();
        }
        BulkTable *m = w->table("s_yclkcb", {"yclbh", "yclmc", "yclgg", "dw", "rksl", "cksl", "kcsl"});
        for (const Material &x : materials) {
            m->text(x.code); m->text(x.name); m->text(x.gg); m->text(x.unit); m->real(x.purchased); m->real(x.issued);
            m->real(0);
            m->endRow();
        }
    }

    say(QStringLiteral("writing"));
    // On PostgreSQL the rows of each table are loaded only now, so committing earlier would leave
    // them out of the transaction.
    w->finish();
    tx.commit();
    // PostgreSQL's own autovacuum keeps statistics of a database in use; SQLite keeps
    // none unless asked, and the program never asks.
    if (conn.engine() == DbEngine::PostgreSQL) {
        say(QStringLiteral("analysing"));
        QSqlQuery q(conn.database());
        // The rows are committed by now: a failure is thrown but leaves the data in place, and
        // checkEmpty() would turn down a second run.
        if (!q.exec(QStringLiteral("analyze")))
            throw DbError(q.lastError().text());
    }
    Counts counts;
    // Adds instead of assigning, since s_fzbz is begun twice: five ways of paying and four teams
    // give 9.
    for (BulkTable *t : w->tables())
        counts[t->name()] += t->rows();
    return counts;
}

} // namespace BenchData
