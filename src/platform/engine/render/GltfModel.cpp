/*
 * Turns a glTF file into engine meshes, materials and a node tree, then builds scene objects from
 * them. Load parses the file and converts materials, meshes and nodes in that order, since parts
 * refer to materials by index and nodes to meshes. Vertex data goes through AccessorReader, which
 * checks ranges before it reads. Positions, normals and node transforms are mirrored in x on the
 * way, so the stored model is already left-handed. Instantiate walks the finished tree from its
 * roots, after registering the meshes its renderers name.
 */
#include "platform/engine/render/GltfModel.h"

#include <tiny_gltf.h>

#include <cstring>
#include <functional>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/engine/DataError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Texture.h"

namespace sky {

namespace {

constexpr int kTriangles = 4;

// Pixels are the renderer's business: the model only needs the images' names.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}

// glTF is right-handed with +Z forward and +X left; the engine is left-handed with +X right.
Vector3 Mirror(const Vector3& v) {
    // Negating one axis swaps handedness, and doing it twice gives the vector back. It serves
    // points and directions alike, as the mirror plane passes through the origin.
    return {-v.x, v.y, v.z};
}

// The same rotation seen in the mirror: the x part stays, the y and z parts reverse. A quarter
// turn about y (w 0.707, y 0.707) takes +Z to +X; mirrored it has y -0.707 and takes +Z to -X,
// which is where the vector Mirror puts +X.
Quaternion Mirror(const Quaternion& q) {
    return Quaternion(q.w, q.x, -q.y, -q.z);
}

// Reads typed arrays out of the buffers of a parsed model, throwing DataError for accessors it
// can't use. It keeps references to the model and the path, so both must outlive it; Load holds
// them for as long as it reads.
class AccessorReader {
public:
    AccessorReader(const tinygltf::Model& model, const std::filesystem::path& file)
        : m_model(model), m_file(file) {}

    // The accessor's elements as floats, `width` of them each (normalised integers scaled to 0..1).
    std::vector<float> Floats(const int index, const int width) const {
        const tinygltf::Accessor& accessor = Get(index);
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        // Three components are let through where four are wanted, so that RGB colours can be read
        // as RGBA; any other mismatch throws.
        if (components != width && !(width == 4 && components == 3)) {
            Fail(index, fmt::format("has {} components where {} were expected", components, width));
        }
        std::vector<float> out;
        out.reserve(accessor.count * static_cast<std::size_t>(width));
        Walk(index, [&](const unsigned char* element) {
            for (int c = 0; c < width; ++c) {
                // The missing fourth component becomes 1, an opaque alpha: an element (0.2, 0.4,
                // 0.6) read at width 4 gives 0.2, 0.4, 0.6, 1.
                out.push_back(c < components ? Component(accessor, element, c) : 1.0f);
            }
        });
        return out;
    }

    std::vector<std::uint32_t> Indices(const int index) const {
        const tinygltf::Accessor& accessor = Get(index);
        std::vector<std::uint32_t> out;
        out.reserve(accessor.count);
        Walk(index, [&](const unsigned char* element) {
            switch (accessor.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    out.push_back(*element);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t v = 0;
                    std::memcpy(&v, element, sizeof v);
                    out.push_back(v);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t v = 0;
                    std::memcpy(&v, element, sizeof v);
                    out.push_back(v);
                    break;
                }
                default:
                    Fail(index, "holds indices that are not unsigned integers");
            }
        });
        return out;
    }

    std::size_t Count(const int index) const { return Get(index).count; }

private:
    const tinygltf::Accessor& Get(const int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_model.accessors.size()) {
            throw DataError(m_file.string(), "accessors", fmt::format("has no accessor {}", index));
        }
        return m_model.accessors[static_cast<std::size_t>(index)];
    }

    [[noreturn]] void Fail(const int index, const std::string& reason) const {
        throw DataError(m_file.string(), fmt::format("accessors[{}]", index), reason);
    }

    // Calls `visit` with the first byte of each element, after checking every one lies in its buffer.
    void Walk(const int index, const std::function<void(const unsigned char*)>& visit) const {
        const tinygltf::Accessor& accessor = Get(index);
        if (accessor.sparse.isSparse) {
            Fail(index, "is sparse, which models here may not be");
        }
        if (accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= m_model.bufferViews.size()) {
            Fail(index, "has no buffer view");
        }
        const tinygltf::BufferView& view = m_model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_model.buffers.size()) {
            Fail(index, "points at a missing buffer");
        }
        const std::vector<unsigned char>& data = m_model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The distance between element starts: the view's own stride when attributes are
        // interleaved, otherwise the packed element size.
        const int stride = accessor.ByteStride(view);
        if (stride <= 0) {
            Fail(index, "has an invalid stride");
        }
        const std::size_t elementSize =
            static_cast<std::size_t>(
                tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType))) *
            static_cast<std::size_t>(
                tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)));
        const std::size_t start = view.byteOffset + accessor.byteOffset;
        // An empty accessor has no last element, and count - 1 would wrap round in unsigned
        // arithmetic.
        if (accessor.count > 0) {
            // The last element needs only its own size, not a full stride. With view offset 100,
            // accessor offset 12, stride 24, element size 12 and 3 elements, start is 112 and last
            // is 112 + 48 + 12 = 172, so the view must be at least 72 bytes long.
            const std::size_t last =
                start + (accessor.count - 1) * static_cast<std::size_t>(stride) + elementSize;
            if (last > view.byteOffset + view.byteLength || last > data.size()) {
                Fail(index, "reaches past the end of its buffer");
            }
        }
        for (std::size_t i = 0; i < accessor.count; ++i) {
            visit(data.data() + start + i * static_cast<std::size_t>(stride));
        }
    }

    // Unsigned bytes and shorts are divided by their largest value, so 255 and 65535 both give 1,
    // and a byte of 51 gives 0.2. Floats pass through as they are.
    float Component(const tinygltf::Accessor& accessor, const unsigned char* element, const int c) const {
        switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v = 0.0f;
                std::memcpy(&v, element + c * 4, sizeof v);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return static_cast<float>(element[c]) / 255.0f;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v = 0;
                std::memcpy(&v, element + c * 2, sizeof v);
                return static_cast<float>(v) / 65535.0f;
            }
            default:
                throw DataError(m_file.string(), "accessors",
                                "holds a component type models here may not use");
        }
    }

    const tinygltf::Model& m_model;
    const std::filesystem::path& m_file;
};

// The positions set the vertex count that the other attributes must match. Vertices go in before
// triangles, as the indices are checked against them.
std::shared_ptr<Mesh> ReadPrimitive(const tinygltf::Primitive& primitive, const AccessorReader& reader,
                                    const std::string& name, const std::filesystem::path& file) {
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) {
        throw DataError(file.string(), name, "has a primitive without positions");
    }
    const std::vector<float> p = reader.Floats(position->second, 3);
    const std::size_t count = p.size() / 3;
    auto mesh = Mesh::Create(name);
    std::vector<Vector3> vertices(count);
    for (std::size_t i = 0; i < count; ++i) {
        vertices[i] = Mirror(Vector3{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
    }
    mesh->SetVertices(std::move(vertices));
    // Gives the accessor index, or -1 when the primitive lacks the attribute, which is allowed. A
    // count that differs from the positions' throws, because the loops below index each array by
    // vertex number.
    const auto attribute = [&](const char* key) {
        const auto it = primitive.attributes.find(key);
        if (it != primitive.attributes.end() && reader.Count(it->second) != count) {
            throw DataError(
                file.string(), name,
                fmt::format("has {} values of {} for {} vertices", reader.Count(it->second), key, count));
        }
        return it == primitive.attributes.end() ? -1 : it->second;
    };
    if (const int normals = attribute("NORMAL"); normals >= 0) {
        const std::vector<float> n = reader.Floats(normals, 3);
        std::vector<Vector3> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Mirror(Vector3{n[i * 3], n[i * 3 + 1], n[i * 3 + 2]});
        }
        mesh->SetNormals(std::move(out));
    }
    if (const int colors = attribute("COLOR_0"); colors >= 0) {
        const std::vector<float> c = reader.Floats(colors, 4);
        std::vector<Color> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Color{c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]};
        }
        mesh->SetColors(std::move(out));
    }
    if (const int uv = attribute("TEXCOORD_0"); uv >= 0) {
        const std::vector<float> t = reader.Floats(uv, 2);
        std::vector<Vector2> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = {t[i * 2], t[i * 2 + 1]};
        }
        mesh->SetUV(std::move(out));
    }
    std::vector<std::uint32_t> indices;
    if (primitive.indices >= 0) {
        indices = reader.Indices(primitive.indices);
    } else {
        // Without indices each run of three vertices is a triangle, so 6 vertices get 0 to 5 and
        // make two.
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            indices[i] = static_cast<std::uint32_t>(i);
        }
    }
    // The index order is left as the file has it: the x mirror alone turns glTF's
    // counter-clockwise fronts clockwise, and swapping indices too would turn them back.
    if (!mesh->SetTriangles(std::move(indices))) {
        throw DataError(file.string(), name,
                        "has triangles that are not in threes or point past its vertices");
    }
    // Runs after the triangles are in, since normals are worked out from them. The vertices are
    // mirrored by now, so the results need no Mirror of their own.
    if (mesh->normals().empty()) {
        mesh->RecalculateNormals();
    }
    return mesh;
}

}  // namespace

GltfModel GltfModel::Load(const std::filesystem::path& file, const std::string& name) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model source;
    std::string error;
    std::string warning;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&source, &error, &warning, file.string())
                           : loader.LoadASCIIFromFile(&source, &error, &warning, file.string());
    if (!ok) {
        throw DataError(file.string(), "", error.empty() ? "is not a glTF 2.0 model" : error);
    }
    GltfModel model;
    model.m_name = name;
    // One material is stored for each source material, in the same order, so a primitive's
    // material index stays valid for m_materials.
    for (std::size_t i = 0; i < source.materials.size(); ++i) {
        const tinygltf::Material& m = source.materials[i];
        auto material = Material::Create(m.name.empty() ? fmt::format("{}/material {}", name, i) : m.name);
        const std::vector<double>& factor = m.pbrMetallicRoughness.baseColorFactor;
        if (factor.size() == 4) {
            material->SetColor(Color{static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                     static_cast<float>(factor[2]), static_cast<float>(factor[3])});
        }
        const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0 && static_cast<std::size_t>(texture) < source.textures.size()) {
            const int image = source.textures[static_cast<std::size_t>(texture)].source;
            if (image >= 0 && static_cast<std::size_t>(image) < source.images.size()) {
                const std::string& uri = source.images[static_cast<std::size_t>(image)].uri;
                // Only an image kept in a file of its own has a name to look up: textures/hull.png
                // gives "hull". An image stored in a buffer, with no uri, or embedded as a data:
                // uri sets no texture on the material.
                if (!uri.empty() && uri.rfind("data:", 0) != 0) {
                    material->SetMainTexture(Texture::Create(std::filesystem::path(uri).stem().string()));
                }
            }
        }
        model.m_materials.push_back(std::move(material));
    }
    const AccessorReader reader(source, file);
    for (std::size_t i = 0; i < source.meshes.size(); ++i) {
        const tinygltf::Mesh& mesh = source.meshes[i];
        const std::string meshName =
            fmt::format("{}/{}", name, mesh.name.empty() ? std::to_string(i) : mesh.name);
        std::vector<Part> parts;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = mesh.primitives[p];
            // Skipped primitives leave their number unused, so the names of the rest don't shift:
            // if primitive 0 is lines, the triangles in primitive 1 still get a name ending in /1.
            if (primitive.mode != kTriangles) {
                continue;
            }
            const std::string partName =
                mesh.primitives.size() == 1 ? meshName : fmt::format("{}/{}", meshName, p);
            const int material = primitive.material >= 0 && static_cast<std::size_t>(primitive.material) <
                                                                model.m_materials.size()
                                     ? primitive.material
                                     : -1;
            parts.push_back(Part{ReadPrimitive(primitive, reader, partName, file), material});
        }
        // Pushed even when no part was kept, so that the nodes' mesh indices match m_meshes.
        model.m_meshes.push_back(std::move(parts));
    }
    for (std::size_t i = 0; i < source.nodes.size(); ++i) {
        const tinygltf::Node& n = source.nodes[i];
        Node node;
        node.name = n.name.empty() ? fmt::format("node {}", i) : n.name;
        node.mesh = n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < model.m_meshes.size() ? n.mesh : -1;
        if (n.matrix.size() == 16) {
            glm::dmat4 m = glm::make_mat4(n.matrix.data());
            // The same mirror on both sides: S * M * S with S = diag(-1, 1, 1).
            const glm::dmat4 flip = glm::scale(glm::dmat4(1.0), glm::dvec3(-1.0, 1.0, 1.0));
            // The right flip negates the first column and the left one the first row, so the
            // top-left entry, negated twice, is unchanged: a translation of (2, 0, 0) becomes (-2,
            // 0, 0), while a plain scale keeps its sign.
            m = flip * m * flip;
            glm::dvec3 scale(1.0);
            glm::dquat rotation(1.0, 0.0, 0.0, 0.0);
            glm::dvec3 translation(0.0);
            glm::dvec3 skew(0.0);
            glm::dvec4 perspective(0.0);
            glm::decompose(m, scale, rotation, translation, skew, perspective);
            node.translation = Vector3(translation);
            node.rotation = Quaternion(rotation);
            node.scale = Vector3(scale);
        } else {
            if (n.translation.size() == 3) {
                node.translation = Mirror(Vector3{n.translation[0], n.translation[1], n.translation[2]});
            }
            if (n.rotation.size() == 4) {
                // glTF lists x, y, z, w, but the constructor takes w first.
                node.rotation =
                    Mirror(Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
            }
            if (n.scale.size() == 3) {
                // Scale isn't mirrored: scaling along the axes is the same on both sides of the
                // mirror.
                node.scale = Vector3{n.scale[0], n.scale[1], n.scale[2]};
            }
        }
        model.m_nodes.push_back(std::move(node));
    }
    // A second pass, because a child may come later in the file than its parent. Each node can be
    // claimed once, so a second parent, a child listed twice or a node that is its own child
    // throws. With one parent each, a loop of nodes has no parentless member and can't be reached
    // from a root, so the recursion in Instantiate ends.
    for (std::size_t i = 0; i < source.nodes.size(); ++i) {
        for (const int child : source.nodes[i].children) {
            if (child < 0 || static_cast<std::size_t>(child) >= model.m_nodes.size() ||
                model.m_nodes[static_cast<std::size_t>(child)].parent >= 0 ||
                static_cast<std::size_t>(child) == i) {
                throw DataError(file.string(), fmt::format("nodes[{}]", i),
                                "has a child that is no tree's child");
            }
            model.m_nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
            model.m_nodes[i].children.push_back(child);
        }
    }
    // Without a default scene the first one is used; when there is no such scene, the parentless
    // nodes become the roots, so a file without scenes still gives objects.
    const int scene = source.defaultScene >= 0 ? source.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < source.scenes.size()) {
        for (const int root : source.scenes[static_cast<std::size_t>(scene)].nodes) {
            if (root >= 0 && static_cast<std::size_t>(root) < model.m_nodes.size() &&
                model.m_nodes[static_cast<std::size_t>(root)].parent < 0) {
                model.m_roots.push_back(root);
            }
        }
    } else {
        for (std::size_t i = 0; i < model.m_nodes.size(); ++i) {
            if (model.m_nodes[i].parent < 0) {
                model.m_roots.push_back(static_cast<int>(i));
            }
        }
    }
    return model;
}

// The first match wins, as glTF names need not be unique. The pointer leads into m_nodes, so it
// lasts no longer than this model.
const GltfModel::Node* GltfModel::FindNode(const std::string& name) const {
    for (const Node& node : m_nodes) {
        if (node.name == name) {
            return &node;
        }
    }
    return nullptr;
}

void GltfModel::RegisterMeshes() const {
    MeshLibrary& library = MeshLibrary::Current();
    for (const std::vector<Part>& parts : m_meshes) {
        for (const Part& part : parts) {
            library.Register(part.mesh);
        }
    }
}

// Meshes are registered before the renderers are made because a renderer is given a mesh's name,
// not the mesh itself. Each call makes a new set of objects, while the model's materials are
// shared between calls.
GameObject& GltfModel::Instantiate() const {
    RegisterMeshes();
    GameObject& root = GameObject::Create(m_name);
    const auto renderer = [this](GameObject& object, const Part& part) {
        MeshRenderer& r = object.AddComponent<MeshRenderer>();
        r.SetMesh(part.mesh->name());
        if (part.material >= 0) {
            r.SetSharedMaterial(m_materials[static_cast<std::size_t>(part.material)]);
        } else {
            r.SetSharedMaterial(Material::Create());
        }
    };
    // Depth first from each root; a node's object is made before its children's.
    std::function<void(int, Transform&)> make = [&](const int index, Transform& parent) {
        const Node& node = m_nodes[static_cast<std::size_t>(index)];
        GameObject& object = GameObject::Create(node.name);
        object.transform().SetParent(&parent, false);
        // Local values are written after the parent is set, so they are relative to it and need no
        // conversion.
        object.transform().SetLocalPosition(node.translation);
        object.transform().SetLocalRotation(node.rotation);
        object.transform().SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const std::vector<Part>& parts = m_meshes[static_cast<std::size_t>(node.mesh)];
            // A lone part sits on the node's own object; several get a child each, numbered by
            // place in the list: a node "wheel" gives "wheel 0" and "wheel 1". An empty list, left
            // when no primitive was triangles, adds no renderer.
            if (parts.size() == 1) {
                renderer(object, parts.front());
            } else {
                for (std::size_t p = 0; p < parts.size(); ++p) {
                    GameObject& piece = GameObject::Create(fmt::format("{} {}", node.name, p));
                    piece.transform().SetParent(&object.transform(), false);
                    renderer(piece, parts[p]);
                }
            }
        }
        for (const int child : node.children) {
            make(child, object.transform());
        }
    };
    for (const int index : m_roots) {
        make(index, root.transform());
    }
    return root;
}

}  // namespace sky
