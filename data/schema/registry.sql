-- Registry database (MariaDB, InnoDB, utf8mb4). Statements end with ";" at
-- the end of a line and may be run again on an existing registry: tables are
-- created when missing. Every table that belongs to one store carries its
-- CNPJ. Keys are auto-increment integers.

CREATE TABLE IF NOT EXISTS Empresa (
  emp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  emp_cpf_cnpj VARCHAR(20) NOT NULL,
  emp_rg_ie VARCHAR(20),
  emp_nome VARCHAR(200),
  emp_nome_fantasia VARCHAR(50),
  emp_logradouro VARCHAR(100),
  emp_numero VARCHAR(10),
  emp_complemento VARCHAR(30),
  emp_bairro VARCHAR(100),
  emp_cep VARCHAR(9),
  emp_cidade VARCHAR(50),
  emp_uf VARCHAR(2),
  emp_fone VARCHAR(20),
  emp_celular VARCHAR(20),
  emp_email VARCHAR(100),
  emp_site VARCHAR(100),
  emp_frase VARCHAR(100),
  emp_modelo_nf VARCHAR(10),
  emp_serie_nf VARCHAR(10),
  emp_regime_tributario VARCHAR(100),
  emp_cnae VARCHAR(20),
  emp_insc_municipal VARCHAR(20),
  emp_insc_est_subst VARCHAR(20),
  emp_cod_munic_ibge VARCHAR(7),
  emp_cod_uf_ibge VARCHAR(2),
  emp_pais VARCHAR(20),
  emp_crt VARCHAR(1),
  emp_certificado_digital VARCHAR(300),
  emp_data_implantacao VARCHAR(20),
  emp_smtp VARCHAR(50),
  emp_smtp_porta VARCHAR(10),
  emp_smtp_usuario VARCHAR(50),
  emp_smtp_senha VARCHAR(50),
  emp_conexao_ssl VARCHAR(1),
  emp_nome_banco VARCHAR(255),
  emp_ativo CHAR(1) NOT NULL DEFAULT 'S',
  UNIQUE KEY uk_empresa_cnpj (emp_cpf_cnpj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Empresa_Nivel_Acesso (
  tna_id INT NOT NULL PRIMARY KEY,
  tna_nome VARCHAR(30) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO Empresa_Nivel_Acesso (tna_id, tna_nome) VALUES (1, 'ADMINISTRADOR'), (2, 'COLABORADOR'), (3, 'VISITANTE');

CREATE TABLE IF NOT EXISTS Empresa_Usuario (
  tus_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tus_cnpj_empresa VARCHAR(20) NOT NULL,
  tus_nome VARCHAR(50) NOT NULL,
  tus_email VARCHAR(100),
  tus_senha VARCHAR(255),
  tus_nivel INT,
  tus_ativo CHAR(1) NOT NULL DEFAULT 'S',
  tus_permissao VARCHAR(100),
  tus_logado CHAR(1) DEFAULT 'N',
  tus_ultimo_acesso DATE,
  KEY ix_usuario_empresa (tus_cnpj_empresa, tus_nome)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Configuracao (
  tcf_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcf_versao_zol DOUBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Agenda_Compromisso (
  tag_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tag_empresa VARCHAR(20) NOT NULL,
  tag_funcionario VARCHAR(50),
  tag_data DATE,
  tag_hora VARCHAR(5),
  tag_descricao VARCHAR(500),
  KEY ix_agenda_empresa (tag_empresa, tag_funcionario, tag_data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Pagar_Pgto (
  cpp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cpp_cod_cpgto INT,
  cpp_cnpj_empresa VARCHAR(20) NOT NULL,
  cpp_data_vencimento DATE,
  cpp_valor DECIMAL(15,2),
  cpp_data_pgto DATE,
  cpp_valor_pago DECIMAL(15,2),
  cpp_tipo_pgto VARCHAR(20),
  cpp_banco VARCHAR(20),
  cpp_agencia VARCHAR(20),
  cpp_conta VARCHAR(20),
  cpp_num_documento INT,
  cpp_observacao VARCHAR(500),
  KEY ix_pgto_empresa (cpp_cnpj_empresa, cpp_data_vencimento),
  KEY ix_pgto_conta (cpp_cod_cpgto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Cliente_Profissao (
  tcp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcp_profissao VARCHAR(20) NOT NULL,
  UNIQUE KEY uk_profissao (tcp_profissao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
