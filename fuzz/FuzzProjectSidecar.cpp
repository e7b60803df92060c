// Fuzz target: the sidecar beside a project, read from any bytes.
//
// Text that is no sidecar must be refused with EKorlaneError and nothing
// else; a sidecar that is read must write itself back in a form that reads
// to the same text again, and ignore exactly the bits of the checks it
// names.
#include "FuzzSupport.h"

#include "model/EKorlaneError.h"
#include "operations/ProjectSidecar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

void CheckMasks(const TProjectSidecar &Sidecar, const QByteArray &Json)
{
    for (const QJsonValue &Entry :
         QJsonDocument::fromJson(Json).object().value(u"ignoredChecks"_s).toArray()) {
        const QJsonObject Object = Entry.toObject();
        TLngItem Item;
        Item.OwnerCRC = quint32(Object.value(u"ownerHash"_s).toInteger());
        Item.OValueCRC = Object.value(u"valueHash"_s).toString().toULongLong();
        TStringProblems Expected = 0;
        for (const QString &Check : Sidecar.Ignored.ChecksOf(Item))
            Expected |= Check.isEmpty() ? TStringProblems(0) : CheckBits(Check);
        FUZZ_CHECK(Sidecar.Ignored.MaskOf(Item) == Expected, QString::fromUtf8(Json));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TProjectSidecar Sidecar;
    try {
        Sidecar = TProjectSidecar::FromJson(InputBytes(Data, Size));
    } catch (const EKorlaneError &) {
        return 0;
    }
    const QByteArray Written = Sidecar.ToJson();
    TProjectSidecar Again;
    try {
        Again = TProjectSidecar::FromJson(Written);
    } catch (const EKorlaneError &Error) {
        FUZZ_CHECK(false, Error.Message() + u"\n"_s + QString::fromUtf8(Written));
    }
    FUZZ_CHECK(Again.ToJson() == Written, QString::fromUtf8(Written));
    CheckMasks(Again, Written);
    return 0;
}
