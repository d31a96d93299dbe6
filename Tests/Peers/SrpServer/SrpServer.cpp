/*
 * Plays the server side of an SRP login over the 1024-bit group. The constructor derives the
 * verifier from the password, SaltAndB makes the challenge, and VerifyClientReply checks the
 * client's proof against that challenge, so it must come after SaltAndB. On success it keeps the
 * session key and hands back the server's proof. Both sides must agree byte for byte on the forms
 * used here: numbers as little-endian whole words, hashes read as integers word by word, and
 * fields with a 4-byte length in front.
 */
#include "Tests/Peers/SrpServer/SrpServer.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bn.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/srp.h>

#include <cstring>
#include <stdexcept>

namespace TestPeers {

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes over the significant 32-bit words.
Bytes Le(const BIGNUM* x) {
    // Rounds up to whole words: 125 bytes become 128, the three zeros last, at the most
    // significant end. Zero gives an empty vector.
    const int bytes = BN_num_bytes(x);
    Bytes out(static_cast<size_t>((bytes + 3) / 4 * 4));
    if (!out.empty())
        BN_bn2lebinpad(x, out.data(), static_cast<int>(out.size()));
    return out;
}

Bytes Sha256(const std::vector<Bytes>& pieces) {
    SHA256_CTX context;
    SHA256_Init(&context);
    // The pieces are hashed as one run of bytes, with no lengths or separators between them.
    for (const Bytes& piece : pieces)
        SHA256_Update(&context, piece.data(), piece.size());
    Bytes digest(32);
    SHA256_Final(digest.data(), &context);
    return digest;
}

// The digest as eight little-endian words, the first most significant.
BIGNUM* HashInt(const std::vector<Bytes>& pieces) {
    Bytes digest = Sha256(pieces);
    // Each group of four is reversed, so a digest that begins 01 02 03 04 gives a number whose top
    // word is 0x04030201. The caller frees the result.
    for (size_t i = 0; i < digest.size(); i += 4) {
        std::swap(digest[i], digest[i + 3]);
        std::swap(digest[i + 1], digest[i + 2]);
    }
    return BN_bin2bn(digest.data(), static_cast<int>(digest.size()), nullptr);
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void AppendU32(Bytes* out, uint32_t value) {
    uint8_t bytes[4];
    // Copies the machine's own byte order, which ReadField reads back the same way.
    memcpy(bytes, &value, 4);
    out->insert(out->end(), bytes, bytes + 4);
}

void AppendField(Bytes* out, const Bytes& field) {
    AppendU32(out, static_cast<uint32_t>(field.size()));
    out->insert(out->end(), field.begin(), field.end());
}

bool ReadField(const Bytes& data, size_t* offset, Bytes* field) {
    // The offset must not exceed the size, or this subtraction would wrap; callers start at 0 and
    // a successful read stays within the data.
    if (data.size() - *offset < 4)
        return false;
    uint32_t n;
    memcpy(&n, data.data() + *offset, 4);
    // Compared with what is left instead of adding n to the offset, so a huge length cannot
    // overflow. A failed read leaves offset and field as they were.
    if (n > data.size() - *offset - 4)
        return false;
    field->assign(data.begin() + static_cast<long>(*offset + 4), data.begin() + static_cast<long>(*offset + 4 + n));
    *offset += 4 + n;
    return true;
}

Bytes InterleavedKey(const BIGNUM* s) {
    Bytes b = Le(s);
    size_t first = 0;
    // The bytes are little-endian, so this drops zeros from the least significant end, but keeps
    // at least four bytes.
    while (b.size() - first > 4 && b[first] == 0)
        ++first;
    b.erase(b.begin(), b.begin() + static_cast<long>(first));
    const size_t n = b.size();
    Bytes e, f;
    // Deals the bytes out in turn from the most significant end: with n = 6, e gets b[5], b[3],
    // b[1] and f gets b[4], b[2], b[0]. With an odd n, b[0] is left out.
    for (size_t i = 0; i < n / 2; ++i) {
        e.push_back(b[n - 1 - 2 * i]);
        f.push_back(b[n - 2 - 2 * i]);
    }
    const Bytes he = Sha256({e});
    const Bytes hf = Sha256({f});
    Bytes key(64);
    // The two digests alternate, he on the even places and hf on the odd ones.
    for (size_t i = 0; i < 32; ++i) {
        key[2 * i] = he[i];
        key[2 * i + 1] = hf[i];
    }
    return key;
}

}  // namespace

struct CSrpServer::Numbers {
    BN_CTX* context = BN_CTX_new();
    // n and g are borrowed from OpenSSL's built-in group, so the destructor leaves them alone; the
    // other numbers are owned.
    const BIGNUM* n = nullptr;
    const BIGNUM* g = nullptr;
    BIGNUM* k = nullptr;
    BIGNUM* v = BN_new();
    BIGNUM* b = BN_new();
    BIGNUM* publicB = BN_new();
    ~Numbers() {
        BN_free(k);
        BN_free(v);
        BN_free(b);
        BN_free(publicB);
        BN_CTX_free(context);
    }
};

CSrpServer::CSrpServer(const std::string& user, const std::string& password, const Bytes& salt)
    : m_numbers(new Numbers), m_user(user), m_salt(salt) {
    SRP_gN* group = SRP_get_default_gN("1024");
    if (!group)
        throw std::runtime_error("no 1024-bit SRP group");
    m_numbers->n = group->N;
    m_numbers->g = group->g;
    m_numbers->k = HashInt({Le(m_numbers->n), Le(m_numbers->g)});
    const Bytes passwordHash = Sha256({Text(user), Text(":"), Text(password)});
    // The salt passes through a number so that it is hashed in the form SaltAndB sends: a 16-byte
    // salt ending in four zero bytes counts as 12 bytes or fewer.
    BIGNUM* saltInt = BN_lebin2bn(salt.data(), static_cast<int>(salt.size()), nullptr);
    BIGNUM* x = HashInt({Le(saltInt), passwordHash});
    // v = g^x mod N, where x hashes the salt and the hash of "user:password".
    BN_mod_exp(m_numbers->v, m_numbers->g, x, m_numbers->n, m_numbers->context);
    BN_free(x);
    BN_free(saltInt);
}

CSrpServer* CSrpServer::FromVerifier(const std::string& user, const Bytes& verifier, const Bytes& salt) {
    // The empty password only serves to set up the group and k; the verifier it yields is
    // overwritten next. The verifier is little-endian, as Verifier() returns it, and the caller
    // owns the new server.
    CSrpServer* server = new CSrpServer(user, std::string(), salt);
    BN_lebin2bn(verifier.data(), static_cast<int>(verifier.size()), server->m_numbers->v);
    return server;
}

CSrpServer::~CSrpServer() {
    delete m_numbers;
}

Bytes CSrpServer::Verifier() const {
    return Le(m_numbers->v);
}

Bytes CSrpServer::PrimeBigEndian() {
    SRP_gN* group = SRP_get_default_gN("1024");
    Bytes out(static_cast<size_t>(BN_num_bytes(group->N)));
    BN_bn2bin(group->N, out.data());
    return out;
}

Bytes CSrpServer::SaltAndB() {
    Numbers& z = *m_numbers;
    // Each call draws a new b, so a reply fits only the latest challenge.
    BN_rand_range(z.b, z.n);
    // B = k v + g^b mod N
    BIGNUM* kv = BN_new();
    BIGNUM* gb = BN_new();
    BN_mod_mul(kv, z.k, z.v, z.n, z.context);
    BN_mod_exp(gb, z.g, z.b, z.n, z.context);
    BN_mod_add(z.publicB, kv, gb, z.n, z.context);
    BN_free(kv);
    BN_free(gb);
    BIGNUM* saltInt = BN_lebin2bn(m_salt.data(), static_cast<int>(m_salt.size()), nullptr);
    Bytes out;
    AppendField(&out, Le(saltInt));
    AppendField(&out, Le(z.publicB));
    BN_free(saltInt);
    return out;
}

bool CSrpServer::VerifyClientReply(const Bytes& reply, Bytes* proof) {
    Numbers& z = *m_numbers;
    size_t offset = 0;
    Bytes aBytes, m1;
    // The reply is A, a 32-byte proof and exactly four more bytes, whose value is not looked at.
    // With a 128-byte A that makes 4 + 128 + 4 + 32 + 4 = 172 bytes.
    if (!ReadField(reply, &offset, &aBytes) || !ReadField(reply, &offset, &m1) || m1.size() != 32 ||
        reply.size() - offset != 4)
        return false;
    BIGNUM* a = BN_lebin2bn(aBytes.data(), static_cast<int>(aBytes.size()), nullptr);
    BIGNUM* u = HashInt({Le(a), Le(z.publicB)});
    // S = (A v^u)^b mod N
    BIGNUM* vu = BN_new();
    BIGNUM* base = BN_new();
    BIGNUM* s = BN_new();
    // With A = g^a and v = g^x this comes to g^(b(a + ux)), which the client reaches from B with a
    // and x, without knowing b.
    BN_mod_exp(vu, z.v, u, z.n, z.context);
    BN_mod_mul(base, a, vu, z.n, z.context);
    BN_mod_exp(s, base, z.b, z.n, z.context);
    const Bytes key = InterleavedKey(s);
    const Bytes hn = Sha256({Le(z.n)});
    const Bytes hg = Sha256({Le(z.g)});
    Bytes hnXorHg(32);
    for (size_t i = 0; i < 32; ++i)
        hnXorHg[i] = hn[i] ^ hg[i];
    BIGNUM* saltInt = BN_lebin2bn(m_salt.data(), static_cast<int>(m_salt.size()), nullptr);
    // A wrong password gives the client another x, hence another S and key, and its proof differs
    // here. The order of the pieces is part of the protocol.
    const Bytes expected = Sha256({hnXorHg, Sha256({Text(m_user)}), Le(saltInt), Le(a), Le(z.publicB), key});
    const bool ok = expected == m1;
    if (ok) {
        // The key changes only on a match. The proof is then 36 bytes, the length 32 and a digest
        // that covers the client's own proof and the key; on failure it is left untouched.
        m_key = key;
        proof->clear();
        AppendField(proof, Sha256({Le(a), m1, key}));
    }
    BN_free(saltInt);
    BN_free(vu);
    BN_free(base);
    BN_free(s);
    BN_free(u);
    BN_free(a);
    return ok;
}

}  // namespace TestPeers
