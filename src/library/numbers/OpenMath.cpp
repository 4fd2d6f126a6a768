// OpenMath symbols, the default symbol sender, the channel handles and the checked readers.
#include "Zarta/OpenMath.h"

#include <ostream>
#include <utility>

namespace Zarta {

// Holds OpenMath symbols as a pair of strings and moves symbols and machine integers through
// counted handles to writer and reader objects. Copies of a handle share one such object:
// construction and copying add a reference, destruction drops one, and assignment trades one for
// another. The stream operators forward to the object behind the handle, and the input ones turn a
// failed read into an error.
OpenMathSymbol::OpenMathSymbol() : myCDName("--unset--"), mySymbolName("--unset--") {}

OpenMathSymbol::OpenMathSymbol(const char* cd, const char* name) : myCDName(cd), mySymbolName(name)
{}

OpenMathSymbol::OpenMathSymbol(std::string cd, std::string name)
    : myCDName(std::move(cd)), mySymbolName(std::move(name))
{}

std::ostream& operator<<(std::ostream& out, const OpenMathSymbol& symbol)
{
    return out << "OpenMathSymbol(" << symbol.myCD() << ", " << symbol.myName() << ")";
}

OpenMathOutputBase::~OpenMathOutputBase() = default;

void OpenMathOutputBase::mySendSymbol(const char* cd, const char* name)
{
    // The temporary symbol lives only until mySend returns, so a sender must not keep a reference
    // to it.
    mySend(OpenMathSymbol(cd, name));
}

OpenMathInputBase::~OpenMathInputBase() = default;

OpenMathOutput::OpenMathOutput(OpenMathOutputBase* writer) noexcept : myWriter(writer)
{
    // The copy operations and the destructor dereference the pointer untested, so a handle must
    // start with a real object.
    ZARTA_ASSERT(writer != nullptr);
    myWriter->myRefCountInc();
}

OpenMathOutput::OpenMathOutput(const OpenMathOutput& other) noexcept : myWriter(other.myWriter)
{
    myWriter->myRefCountInc();
}

OpenMathOutput& OpenMathOutput::operator=(const OpenMathOutput& other) noexcept
{
    // NB: increment first, so self-assignment never lets the count reach 0.
    other.myWriter->myRefCountInc();
    myWriter->myRefCountDec();
    // The reference added above now belongs to this handle, so no further increment is due.
    myWriter = other.myWriter;
    return *this;
}

OpenMathOutput::~OpenMathOutput()
{
    myWriter->myRefCountDec();
}

OpenMathInput::OpenMathInput(OpenMathInputBase* reader) noexcept : myReader(reader)
{
    ZARTA_ASSERT(reader != nullptr);
    myReader->myRefCountInc();
}

OpenMathInput::OpenMathInput(const OpenMathInput& other) noexcept : myReader(other.myReader)
{
    myReader->myRefCountInc();
}

OpenMathInput& OpenMathInput::operator=(const OpenMathInput& other) noexcept
{
    // NB: increment first, so self-assignment never lets the count reach 0.
    other.myReader->myRefCountInc();
    myReader->myRefCountDec();
    myReader = other.myReader;
    return *this;
}

OpenMathInput::~OpenMathInput()
{
    myReader->myRefCountDec();
}

OpenMathOutput& operator<<(OpenMathOutput& out, MachineInteger n)
{
    out->mySend(n);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const OpenMathSymbol& symbol)
{
    out->mySend(symbol);
    return out;
}

OpenMathInput& operator>>(OpenMathInput& in, std::int32_t& n)
{
    // A false result becomes a BadOpenMath error, so callers can chain reads without testing each
    // one.
    if (!in->myRecv(n))
        ZARTA_THROW(ERR::BadOpenMath, "reading machine integer");
    return in;
}

OpenMathInput& operator>>(OpenMathInput& in, OpenMathSymbol& symbol)
{
    if (!in->myRecv(symbol))
        ZARTA_THROW(ERR::BadOpenMath, "reading OM symbol");
    return in;
}

} // namespace Zarta
