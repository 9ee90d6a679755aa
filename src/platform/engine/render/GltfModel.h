#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace sky {

class GameObject;

// A glTF 2.0 model (.gltf with its buffers, or .glb) as engine data: its meshes, materials and node
// tree, turned into the engine's left-handed space (x mirrored, so fronts stay fronts and wind
// clockwise). Each triangle primitive of a glTF mesh is one engine mesh with one material; base
// colours come from the material's factor, texture names from its base-colour image's file name
// without extension (looked up like every content texture).
class GltfModel {
public:
    struct Part {
        std::shared_ptr<Mesh> mesh;
        // Index into materials(); -1 uses the default material.
        int material = -1;
    };
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        Vector3 translation{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 scale{1.0f};
        // Index into meshes(); -1 for a node without one.
        int mesh = -1;
    };

    // The model in `file`, its meshes named "<name>/<glTF mesh name or index>[/<primitive>]". Throws
    // DataError naming the file and what is wrong with it (unreadable, not glTF, a broken accessor).
    static GltfModel Load(const std::filesystem::path& file, const std::string& name);

    const std::string& name() const { return m_name; }
    // One entry a glTF mesh, with its primitives.
    const std::vector<std::vector<Part>>& meshes() const { return m_meshes; }
    const std::vector<std::shared_ptr<Material>>& materials() const { return m_materials; }
    const std::vector<Node>& nodes() const { return m_nodes; }
    // Nodes of the default scene without a parent.
    const std::vector<int>& roots() const { return m_roots; }
    const Node* FindNode(const std::string& name) const;

    // Puts every mesh in the current App's MeshLibrary.
    void RegisterMeshes() const;
    // The node tree as objects in the current scene, under one object named after the model, each
    // mesh node with a MeshRenderer (a node of several primitives gets a child object for each).
    // Registers the meshes first.
    GameObject& Instantiate() const;

private:
    std::string m_name;
    std::vector<std::vector<Part>> m_meshes;
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<Node> m_nodes;
    std::vector<int> m_roots;
};

}  // namespace sky
