// The abstract channels through which the library sends and receives OpenMath objects, their
// handles, and the value type of an OpenMath symbol.
#ifndef ZARTA_OPENMATH_H
#define ZARTA_OPENMATH_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Zarta {

class ZZ;

// An OpenMath symbol: the name of its content dictionary (such as "linalg2") and its name within
// that dictionary (such as "matrix").
class OpenMathSymbol
{
public:
    // The unset symbol, with "--unset--" in both fields.
    OpenMathSymbol();
    OpenMathSymbol(const char* cd, const char* name);
    OpenMathSymbol(std::string cd, std::string name);

    const std::string& myCD() const noexcept { return myCDName; }
    const std::string& myName() const noexcept { return mySymbolName; }

private:
    std::string myCDName;
    std::string mySymbolName;
};

// Writes OpenMathSymbol(<cd>, <name>), for example OpenMathSymbol(linalg2, matrix).
std::ostream& operator<<(std::ostream& out, const OpenMathSymbol& symbol);

class OpenMathOutput;
class OpenMathInput;

// A channel that encodes OpenMath objects.  A concrete writer derives from it and is handed, newly
// created with new, to an OpenMathOutput handle, which owns it from then on.  Objects are sent as
// mySendApplyStart, the head symbol, the arguments in order (each nested object inside its own
// start and end), mySendApplyEnd; a writer must keep applications nested and arguments in order.
class OpenMathOutputBase : protected IntrusiveReferenceCount
{
    friend class OpenMathOutput;

public:
    // Send an integer.
    virtual void mySend(MachineInteger n) = 0;
    virtual void mySend(const ZZ& N) = 0;
    // Send a symbol.
    virtual void mySend(const OpenMathSymbol& symbol) = 0;
    // Sends the symbol named by cd and name; by default through mySend(const OpenMathSymbol&).
    virtual void mySendSymbol(const char* cd, const char* name);
    // Open an application; close the innermost open application.
    virtual void mySendApplyStart() = 0;
    virtual void mySendApplyEnd() = 0;
    // Open and close the outermost wrapper of one complete OpenMath object.
    virtual void mySendObjectStart() = 0;
    virtual void mySendObjectEnd() = 0;

protected:
    OpenMathOutputBase() = default;
    ~OpenMathOutputBase() override;
};

// A channel that decodes OpenMath objects; owned by an OpenMathInput handle, as for output.
// Every receiving operation returns whether the input held the expected item.
class OpenMathInputBase : protected IntrusiveReferenceCount
{
    friend class OpenMathInput;

public:
    // The wrapper of one complete object, and the start and end of an application.
    virtual bool myRecvObjectStart() = 0;
    virtual bool myRecvApplyStart() = 0;
    virtual bool myRecvApplyEnd() = 0;
    // An integer that fits a signed 32-bit machine word.
    virtual bool myRecv(std::int32_t& n) = 0;
    virtual bool myRecv(ZZ& N) = 0;
    virtual bool myRecv(OpenMathSymbol& symbol) = 0;

protected:
    OpenMathInputBase() = default;
    ~OpenMathInputBase() override;
};

// Handle that shares one OpenMath writer; copying shares it, and the last handle deletes it.
class OpenMathOutput
{
public:
    // Takes ownership of a newly created writer.  Precondition: writer is not null.
    explicit OpenMathOutput(OpenMathOutputBase* writer) noexcept;
    OpenMathOutput(const OpenMathOutput& other) noexcept;
    OpenMathOutput& operator=(const OpenMathOutput& other) noexcept;
    ~OpenMathOutput();

    OpenMathOutputBase* operator->() const noexcept { return myWriter; }

private:
    OpenMathOutputBase* myWriter;
};

// Handle that shares one OpenMath reader, as OpenMathOutput does a writer.
class OpenMathInput
{
public:
    // Takes ownership of a newly created reader.  Precondition: reader is not null.
    explicit OpenMathInput(OpenMathInputBase* reader) noexcept;
    OpenMathInput(const OpenMathInput& other) noexcept;
    OpenMathInput& operator=(const OpenMathInput& other) noexcept;
    ~OpenMathInput();

    OpenMathInputBase* operator->() const noexcept { return myReader; }

private:
    OpenMathInputBase* myReader;
};

// Sends n, or symbol, through out.
OpenMathOutput& operator<<(OpenMathOutput& out, MachineInteger n);
OpenMathOutput& operator<<(OpenMathOutput& out, const OpenMathSymbol& symbol);

// Reads an integer into n.  Raises ERR::BadOpenMath (where "reading machine integer") when the
// input holds none; n is then left as the reader left it.
OpenMathInput& operator>>(OpenMathInput& in, std::int32_t& n);
// Reads a symbol.  Raises ERR::BadOpenMath (where "reading OM symbol") when the input holds none.
OpenMathInput& operator>>(OpenMathInput& in, OpenMathSymbol& symbol);

} // namespace Zarta

#endif // ZARTA_OPENMATH_H
