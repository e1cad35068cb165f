// The outermost handler's place in the thread's handler chain. On 32-bit x86
// the chain is a list of records on the stack, headed at FS:[0]; on x64 the
// entry function's unwind data names the handler for good.
#include "platform/win32/outermostFrame.h"

#if defined(__i386__)

EXCEPTION_REGISTRATION_RECORD* outermostRecord;

// The chain ends in a record pointer of all ones.
static EXCEPTION_REGISTRATION_RECORD* const chainEnd = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(-1);

static EXCEPTION_REGISTRATION_RECORD* chainHead()
{
    EXCEPTION_REGISTRATION_RECORD* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

static void setChainHead(EXCEPTION_REGISTRATION_RECORD* head)
{
    asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

void linkOutermostFrame()
{
    if (outermostRecord == nullptr)
        return;
    outermostRecord->Handler = onOutermostFault;
    outermostRecord->Next = chainHead();
    setChainHead(outermostRecord);
}

// At the end of a normal run the record is the head; while a fault is being
// handled the dispatcher's own record stands in front of it.
void unlinkOutermostFrame()
{
    if (outermostRecord == nullptr)
        return;
    EXCEPTION_REGISTRATION_RECORD* record = chainHead();
    if (record == outermostRecord) {
        setChainHead(record->Next);
        return;
    }
    for (; record != chainEnd && record != nullptr; record = record->Next) {
        if (record->Next == outermostRecord) {
            record->Next = outermostRecord->Next;
            return;
        }
    }
}

#else

void linkOutermostFrame() {}

void unlinkOutermostFrame() {}

#endif
