// libFuzzer harness: any 16 CID bytes, a tag, a date and a language through the decoder and the verdict.

#include "../CCardVerdict.h"
#include "../CCidDecoder.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

// Inputs shorter than the 16 CID bytes are skipped; the bytes after them, if any, choose the
// status, the tag and the date.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 16)
        return 0;
    SD_CARD_INFO info;
    CCidDecoder::Decode(pData, &info);
    // Whatever the bytes, decoding must give 32 hex digits and nine display fields; __builtin_trap
    // makes libFuzzer report the input as a crash.
    if (info.cid.size() != 32 || info.fields.size() != 9)
        __builtin_trap();
    const uint8_t* pRest = pData + 16;
    const size_t nRest = nSize - 16;
    info.status = nRest > 0 ? pRest[0] & 1 : 0;
    info.tag = nRest > 1 ? QString::fromLatin1(reinterpret_cast<const char*>(pRest + 1), int(nRest - 1)) : QString();
    // The last byte picks the day: for example, a byte of 2 gives 194 days after the first day of
    // 2019.
    const int nDays = nRest > 0 ? pRest[nRest - 1] * 97 : 0;
    const QDate dtToday = QDate(2019, 1, 1).addDays(nDays);
    // Each language code is tried, the empty one included.
    for (const char* szLanguage : {"", "zh", "en"}) {
        const CARD_VERDICT verdict = CCardVerdict::Evaluate(info, dtToday, szLanguage);
        if (!verdict.color.isValid())
            __builtin_trap();
    }
    return 0;
}
